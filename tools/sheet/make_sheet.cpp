// make_sheet OUT FONT CAPTURE_DIR COLUMNS RETRACE...: the frames that a
// capture wrote at those retraces, at 4:3, on one sheet, each labelled with
// its time in the show.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "tools/sheet/sheet.h"

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: make_sheet OUT FONT CAPTURE_DIR COLUMNS RETRACE...\n");
    return 2;
  }
  try {
    sheet::Font font;
    std::ifstream in(argv[2], std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(font.data()), font.size()))
      throw std::runtime_error(std::string("cannot read the font ") + argv[2]);
    const int columns = std::stoi(argv[4]);
    std::vector<sheet::Tile> tiles;
    for (int i = 5; i < argc; ++i) {
      const int retrace = std::stoi(argv[i]);
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%06d.png", retrace);
      tiles.push_back({sheet::FourByThree(host::ReadPngRgb(argv[3] + std::string(name))), sheet::RetraceTime(retrace)});
    }
    const host::RgbImage s = sheet::ComposeSheet(tiles, columns, font);
    host::WritePngRgb(argv[1], s.width, s.height, s.rgb.data());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sheet: %s\n", e.what());
    return 1;
  }
  return 0;
}
