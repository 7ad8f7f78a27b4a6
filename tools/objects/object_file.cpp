#include "tools/objects/object_file.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace objects {

namespace {

void Word(std::vector<uint8_t>& out, int v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}

}  // namespace

std::vector<uint8_t> ObjectFileBytes(const Mesh& m) {
  const int vertexCount = int(m.Vertices().size()) + 1;
  const int faceCount = int(m.Faces().size()) + 1;
  if (vertexCount > MaxVertexCount || faceCount > MaxFaceCount)
    throw std::runtime_error("object of " + std::to_string(vertexCount) + " vertices and " +
                             std::to_string(faceCount) + " faces is too large");
  std::vector<uint8_t> out(21, 0);
  const char title[] = "Polygon object";
  std::memcpy(out.data(), title, sizeof title - 1);
  Word(out, vertexCount);
  Word(out, faceCount);
  out.insert(out.end(), 4, 0);   // the four bytes before vertex element 1
  for (const auto& v : m.Vertices())
    for (int16_t c : v) Word(out, c);
  for (int i = 0; i < 3; ++i) Word(out, 0);   // the closing vertex, the origin
  for (const auto& f : m.Faces())
    for (uint16_t c : f) Word(out, c);
  for (int i = 0; i < 3; ++i) Word(out, 0);   // the closing face
  return out;
}

}  // namespace objects
