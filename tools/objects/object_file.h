// Object files as the intro reads them: vertex count at offset 21, face count
// at 23, the vertex block from 25 and the face block right after it. The
// reader addresses element a (from 1) at 6a - 2 bytes into a block, so a
// file that stores vertex v (from 0) at 29 + 6v and lets the faces follow the
// last vertex is read with every element in place, except that the last
// vertex's y and z and the last face's corners 2 and 3 come out as 0. The
// writer therefore ends the vertices with the origin and the faces with
// (0, 0, 0), which covers no pixel.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/objects/mesh.h"

namespace objects {

constexpr int MaxVertexCount = 3626;
constexpr int MaxFaceCount = 996;

// Throws when the counts, with the closing vertex and face, pass the limits.
std::vector<uint8_t> ObjectFileBytes(const Mesh& m);

}  // namespace objects
