// Pages as the driver lays them out, a folder of object files written by the
// test, and the bytes of the heap outside the buffers that ought to change.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/memory.h"
#include "objects/load_object.h"
#include "objects/object_over_picture.h"
#include "objects/object_parade.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/support/scratch.h"

using Triple = std::array<int16_t, 3>;

// Counts at 21 and 23, then the given bytes from offset 25.
inline std::vector<uint8_t> FileBytes(int16_t vertexCount, int16_t faceCount, std::vector<uint8_t> blocks = {}) {
  std::vector<uint8_t> b(21, 'j');
  for (int16_t w : {vertexCount, faceCount}) {
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(uint16_t(w) >> 8));
  }
  b.insert(b.end(), blocks.begin(), blocks.end());
  return b;
}

// A file whose elements all land in place: four bytes that belong to no
// element, vertex v at 29 + 6v, the faces right behind the last vertex. The
// last vertex's y and z and the last face's corners 2 and 3 read as 0.
inline std::vector<uint8_t> ObjectBytes(const std::vector<Triple>& vertices, const std::vector<Triple>& faces) {
  std::vector<uint8_t> blocks(4, 0);
  auto put = [&](const std::vector<Triple>& elements) {
    for (const Triple& e : elements)
      for (int16_t w : e) {
        blocks.push_back(uint8_t(w));
        blocks.push_back(uint8_t(uint16_t(w) >> 8));
      }
  };
  put(vertices);
  put(faces);
  // The block lengths the counts give leave out the last four bytes put.
  blocks.resize(6 * (vertices.size() + faces.size()));
  return FileBytes(int16_t(vertices.size()), int16_t(faces.size()), blocks);
}

class Objects : public Gfx {
 protected:
  void SetUp() override {
    Gfx::SetUp();
    TitleObject = {};
    parade::Model = {};
    machine::SetDosDirectory(dir);
  }
  void TearDown() override { machine::ResetDos(); }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  // LoadObject's run-time error as the console line shows it, or "" when it loaded.
  static std::string LoadError(ObjectModel& model, const std::string& name) {
    try {
      LoadObject(model, name);
    } catch (const machine::RunErrorExit& e) {
      return machine::RunErrorLine(e);
    }
    return "";
  }

  const testsupport::ScratchDir dir;
};
