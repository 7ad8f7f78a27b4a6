// make_pictures DIR: draws the two pictures and writes them as
// DIR/picture1.rix and DIR/picture2.rix.
#include <cstdio>
#include <string>

#include "tools/pictures/night_sky.h"
#include "tools/pictures/piece_sheet.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::pair<std::string, pictures::Picture> files[] = {
      {dir + "/picture1.rix", pictures::DrawNightSky()},
      {dir + "/picture2.rix", pictures::DrawPieceSheet()},
  };
  for (const auto& [path, picture] : files)
    if (!pictures::WriteFile(path, pictures::RixBytes(picture))) {
      std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
      return 1;
    }
  return 0;
}
