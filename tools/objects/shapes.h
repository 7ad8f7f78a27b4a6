// The five objects of the show, by the file they are read from.
//   Pros3.Jaf  the title, DAY over BREAK in solid letters, drawn additively
//              over the sky; within 75 units of its centre, so that at its
//              nearest it stays within the screen's columns whichever way it
//              turns, and its turned coordinates stay within -127..127
//   4.Jaf      a fern frond, gently arched
//   1.Jaf      a moth, wings raised a little
//   2.Jaf      a crescent moon with a star
//   5.Jaf      THE END
// The last four are shaded by depth: they lie within 146 units of their
// centre, which keeps their shade colours within the ramp at every angle.
// They are flat or thin, drawn far side first, so that the faces, drawn in
// file order without sorting, read right.
#pragma once
#include <string>
#include <vector>

#include "tools/objects/mesh.h"

namespace objects {

constexpr double TitleRadius = 75;
constexpr double ParadeRadius = 146;

struct Design {
  std::string file;
  Mesh (*build)();
  double radius;   // the limit its vertices keep to
};

const std::vector<Design>& Designs();

Mesh TitleWord();
Mesh FernFrond();
Mesh Moth();
Mesh CrescentMoon();
Mesh TheEnd();

}  // namespace objects
