// make_icon PICTURE2 DIR SIZE...: writes DIR/daybreak-SIZE.png, a square
// icon of each size drawn from the picture.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "tools/icon/icon.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_icon PICTURE2 DIR SIZE...\n");
    return 2;
  }
  pictures::Picture sheet;
  std::string error;
  if (!pictures::ReadRix(argv[1], sheet, error)) {
    std::fprintf(stderr, "make_icon: %s\n", error.c_str());
    return 1;
  }
  try {
    for (int i = 3; i < argc; ++i) {
      const int size = std::atoi(argv[i]);
      const host::RgbImage image = icon::MakeIcon(sheet, size);
      const std::string name = std::string(argv[2]) + "/daybreak-" + std::to_string(size) + ".png";
      host::WritePngRgb(name, image.width, image.height, image.rgb.data());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
