// make_icon PICTURE2 OUT: writes the 128x128 PNG icon drawn from the picture.
#include <cstdio>
#include <exception>

#include "tools/icon/icon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon PICTURE2 OUT\n");
    return 2;
  }
  pictures::Picture sheet;
  std::string error;
  if (!pictures::ReadRix(argv[1], sheet, error)) {
    std::fprintf(stderr, "make_icon: %s\n", error.c_str());
    return 1;
  }
  try {
    const host::RgbImage image = icon::MakeIcon(sheet);
    host::WritePngRgb(argv[2], image.width, image.height, image.rgb.data());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
