/*
 * Writes the four embedded blobs back out as separate files, stopping at the first failure with
 * its path in the error text; files finished before that stay in the folder.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "assets/assets.h"

bool ExportAssets(const std::string& dir, std::string& error) {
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
  // Each file appears under its name only once it is whole; a failed one
  // leaves nothing behind.
  for (const Blob& b : blobs) {
    const std::string path = (std::filesystem::path(dir) / b.name).string();
    const std::string partial = path + ".part";
    std::ofstream out(partial, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.bytes), std::streamsize(b.size));
    out.close();
    // Tested after the close, which flushes, so a late write error counts as well as a failed
    // open, and the rename runs only on a complete file.
    if (!out || std::rename(partial.c_str(), path.c_str()) != 0) {
      std::filesystem::remove(partial, ec);
      error = "cannot write " + path;
      return false;
    }
  }
  return true;
}
