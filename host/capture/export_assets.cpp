#include "host/capture/export_assets.h"

#include <filesystem>
#include <system_error>

#include "assets/assets.h"
#include "host/png/whole_file.h"

namespace host {

void ExportAssets(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  struct Blob {
    const char* name;
    const uint8_t* bytes;
    size_t size;
  };
  const Blob blobs[] = {
      {"module.mod", ModuleImage, ModuleImageSize},
      {"picture1.rix", RixPicture1, RixPictureSize},
      {"picture2.rix", RixPicture2, RixPictureSize},
      {"font.bin", Font8x8Image, FontImageSize},
  };
  for (const Blob& b : blobs) WriteFileWhole((std::filesystem::path(dir) / b.name).string(), b.bytes, b.size);
}

}  // namespace host
