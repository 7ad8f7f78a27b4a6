// The object file reader: where each element comes from, the zero filling,
// and every way a file can fail.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/memory.h"
#include "objects/load_object.h"
#include "tests/objects/objects_fixture.h"

using machine::MemAvail;

namespace {

uint32_t Rounded(uint32_t size) { return (size + 7) & ~7u; }

// What a loaded model takes from the heap.
uint32_t ModelBytes(int vertices, int faces) {
  return 2 * Rounded(18 * vertices + 256) + Rounded(18 * faces + 256) + Rounded(18000);
}

}  // namespace

// Vertex count 3, face count 1: the vertex block is bytes 25..42, the face
// block 43..48, and element a begins 6a - 2 bytes into its block.
TEST_F(Objects, FortyNineByteFilePlacesEveryElement) {
  std::vector<uint8_t> blocks;
  for (int i = 25; i <= 46; ++i) blocks.push_back(uint8_t(i));
  blocks.push_back(4);   // offsets 47, 48: corner 1 of face 1 names vertex 4
  blocks.push_back(0);
  const auto bytes = FileBytes(3, 1, blocks);
  ASSERT_EQ(bytes.size(), 49u);
  Write("Pros3.Jaf", bytes);
  const uint32_t before = MemAvail();
  ObjectModel m;
  LoadObject(m, "Pros3.Jaf");
  EXPECT_EQ(m.VertexCount, 3);
  EXPECT_EQ(m.FaceCount, 1);
  auto word = [&](int at) { return int16_t(bytes[at] | bytes[at + 1] << 8); };
  EXPECT_EQ(Element(m.ModelVertices, 1, 0), word(29));
  EXPECT_EQ(Element(m.ModelVertices, 1, 1), word(31));
  EXPECT_EQ(Element(m.ModelVertices, 1, 2), word(33));
  EXPECT_EQ(Element(m.ModelVertices, 2, 0), word(35));
  EXPECT_EQ(Element(m.ModelVertices, 2, 1), word(37));
  EXPECT_EQ(Element(m.ModelVertices, 2, 2), word(39));
  EXPECT_EQ(Element(m.ModelVertices, 3, 0), word(41));
  EXPECT_EQ(Element(m.ModelVertices, 3, 1), 0) << "beyond the vertex block";
  EXPECT_EQ(Element(m.ModelVertices, 3, 2), 0);
  for (int a = 4; a <= 6; ++a)
    for (int b = 0; b < 3; ++b) EXPECT_EQ(Element(m.ModelVertices, a, b), 0) << a;
  EXPECT_EQ(std::memcmp(m.ModelVertices, &bytes[25], 18), 0) << "the block is copied from byte 0";
  EXPECT_EQ(std::memcmp(m.FaceIndices, &bytes[43], 6), 0);
  EXPECT_EQ(Element(m.FaceIndices, 1, 0), 4);
  EXPECT_EQ(Element(m.FaceIndices, 1, 1), 0);
  EXPECT_EQ(Element(m.FaceIndices, 1, 2), 0);
  // Zeroed over 6 * count + 256 bytes; the corners and the turned vertices
  // start at zero too.
  for (int i = 18; i < 6 * 3 + 256; ++i) ASSERT_EQ(m.ModelVertices[i], 0) << i;
  for (int i = 6; i < 6 * 1 + 256; ++i) ASSERT_EQ(m.FaceIndices[i], 0) << i;
  for (int i = 0; i < 6 * 3 + 256; ++i) ASSERT_EQ(m.ViewVertices[i], 0) << i;
  for (int i = 0; i < 18000; ++i) ASSERT_EQ(m.FaceCorners[i], 0) << i;
  EXPECT_EQ(before - MemAvail(), ModelBytes(3, 1));
  EXPECT_EQ(machine::OpenFileCount(), 0) << "every read closes the file";
  FreeObject(m);
  EXPECT_EQ(m.VertexCount, 0);
  EXPECT_EQ(m.FaceCount, 0);
  EXPECT_FALSE(ObjectLoaded(m));
  EXPECT_EQ(MemAvail(), before);
}

// Exactly 25 + 6 (VertexCount + FaceCount) bytes load; one byte less is run-
// time error 100 for the block it cuts short. Zero counts read nothing.
TEST_F(Objects, ExactLengthLoadsAndOneByteLessDoesNot) {
  struct Case {
    int16_t vertices, faces;
    const char* shortOf;
  };
  const Case cases[] = {{3, 1, "1 faces"}, {9, 12, "12 faces"}, {5, 0, "5 vertices"},
                        {0, 2, "2 faces"}, {MaxVertexCount, MaxFaceCount, "996 faces"}};
  for (const Case& c : cases) {
    std::vector<uint8_t> blocks(size_t(6 * (c.vertices + c.faces)), 0);
    for (size_t i = 0; i < size_t(6 * c.vertices); ++i) blocks[i] = uint8_t(i * 7);
    const std::vector<uint8_t> whole = FileBytes(c.vertices, c.faces, blocks);
    Write("Pros3.Jaf", whole);
    ObjectModel m;
    EXPECT_EQ(LoadError(m, "Pros3.Jaf"), "") << c.vertices << " " << c.faces;
    EXPECT_TRUE(ObjectFileReads(whole.data(), whole.size())) << c.vertices << " " << c.faces;
    EXPECT_FALSE(ObjectFileReads(whole.data(), whole.size() - 1)) << c.vertices << " " << c.faces;
    EXPECT_EQ(m.VertexCount, c.vertices);
    EXPECT_EQ(m.FaceCount, c.faces);
    FreeObject(m);
    blocks.pop_back();
    Write("Pros3.Jaf", FileBytes(c.vertices, c.faces, blocks));
    EXPECT_EQ(LoadError(m, "Pros3.Jaf"), std::string("Runtime error 100: Pros3.Jaf: file too short for ") + c.shortOf);
    machine::ResetHeap();
  }
  // No blocks at all.
  Write("Pros3.Jaf", FileBytes(0, 0));
  ObjectModel empty;
  EXPECT_EQ(LoadError(empty, "Pros3.Jaf"), "");
  EXPECT_TRUE(ObjectLoaded(empty));
  for (int i = 0; i < 256; ++i) ASSERT_EQ(empty.ModelVertices[i], 0);
}

TEST_F(Objects, NamesMatchWithoutRegardToCase) {
  Write("PROS3.JAF", ObjectBytes({{1, 2, 3}, {0, 0, 0}}, {{0, 1, 1}}));
  ObjectModel m;
  EXPECT_EQ(LoadError(m, "Pros3.Jaf"), "");
  EXPECT_EQ(Element(m.ModelVertices, 1, 2), 3);
}

// Each failure on one line: the number, the file, the reason. The look the
// host takes at the bytes before the show agrees with the reader on each.
TEST_F(Objects, EveryFailureEndsWithItsNumberAndReason) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;   // empty: no file at all
    std::string line;
  };
  std::vector<uint8_t> corner40(6 * 9, 0);
  for (int f = 1; f <= 12; ++f) corner40.insert(corner40.end(), {1, 0, 2, 0, 3, 0});
  corner40[6 * 9 + 6 * 12 - 2] = 40;   // face 12, corner 1: byte 6 * 12 - 2 of the face block
  std::vector<uint8_t> cornerNegative(6 * 3 + 6 * 2, 0);
  cornerNegative[6 * 3 + 4 + 2] = 0xFF;   // face 1, corner 2 = -1
  cornerNegative[6 * 3 + 4 + 3] = 0xFF;
  std::vector<uint8_t> cornerPastZeros(6 * 3 + 6 * 2, 0);
  cornerPastZeros[6 * 3 + 10] = 6;   // face 2, corner 1: vertex count + 3
  std::vector<uint8_t> cornerLastZero = cornerPastZeros;
  cornerLastZero[6 * 3 + 10] = 5;    // vertex count + 2 is still a zero element
  const Case cases[] = {
      {"missing", {}, "Runtime error 2: Pros3.Jaf: file not found"},
      {"empty", std::vector<uint8_t>{}, "Runtime error 100: Pros3.Jaf: file too short for the vertex count"},
      {"22 bytes", std::vector<uint8_t>(22, 0), "Runtime error 100: Pros3.Jaf: file too short for the vertex count"},
      {"24 bytes", std::vector<uint8_t>(24, 0), "Runtime error 100: Pros3.Jaf: file too short for the face count"},
      {"vertices 3627", FileBytes(3627, 0), "Runtime error 100: Pros3.Jaf: vertex count 3627 is outside 0..3626"},
      {"vertices -1", FileBytes(-1, 0), "Runtime error 100: Pros3.Jaf: vertex count -1 is outside 0..3626"},
      {"vertices -32768", FileBytes(-32768, 1), "Runtime error 100: Pros3.Jaf: vertex count -32768 is outside 0..3626"},
      {"faces 997", FileBytes(0, 997), "Runtime error 100: Pros3.Jaf: face count 997 is outside 0..996"},
      {"faces -5", FileBytes(3, -5), "Runtime error 100: Pros3.Jaf: face count -5 is outside 0..996"},
      {"corner 40", FileBytes(9, 12, corner40), "Runtime error 100: Pros3.Jaf: face 12 names vertex 40, the object has 9"},
      {"corner -1", FileBytes(3, 2, cornerNegative), "Runtime error 100: Pros3.Jaf: face 1 names vertex -1, the object has 3"},
      {"corner count + 3", FileBytes(3, 2, cornerPastZeros),
       "Runtime error 100: Pros3.Jaf: face 2 names vertex 6, the object has 3"},
      {"corner count + 2", FileBytes(3, 2, cornerLastZero), ""},
      {"no vertex block", FileBytes(2, 0), "Runtime error 100: Pros3.Jaf: file too short for 2 vertices"},
      {"no face block", FileBytes(2, 3, std::vector<uint8_t>(12, 0)),
       "Runtime error 100: Pros3.Jaf: file too short for 3 faces"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir / "Pros3.Jaf");
    if (std::string(c.what) != "missing") Write("Pros3.Jaf", c.bytes);
    machine::ResetHeap();
    ObjectModel m;
    EXPECT_EQ(LoadError(m, "Pros3.Jaf"), c.line) << c.what;
    EXPECT_EQ(machine::OpenFileCount(), 0) << c.what;
    if (std::string(c.what) != "missing") {
      EXPECT_EQ(ObjectFileReads(c.bytes.data(), c.bytes.size()), c.line.empty()) << c.what;
    }
  }
  // A name that leaves the folder is refused by DOS as a path.
  ObjectModel m;
  EXPECT_EQ(LoadError(m, "../Pros3.Jaf"), "Runtime error 3: ../Pros3.Jaf: path not found");
}

TEST_F(Objects, HeapExhaustionIsRunTimeError203) {
  Write("5.Jaf", FileBytes(MaxVertexCount, 0, std::vector<uint8_t>(6 * MaxVertexCount, 1)));
  // Room for one vertex buffer of 65528 bytes but not for the second.
  while (machine::MaxAvail() >= 2 * 65528) machine::GetMem(65528);
  while (machine::MaxAvail() >= 65528 + 8) machine::GetMem(8);
  ObjectModel m;
  EXPECT_EQ(LoadError(m, "5.Jaf"), "Runtime error 203: heap overflow");
}

// Malformed files of every kind end with run-time error 100 and leave every
// byte of the heap outside the buffers the reader took as it was; under the
// address sanitizer nothing outside the heap is touched either.
TEST_F(Objects, MalformedFilesTouchNothingOutsideTheBuffers) {
  std::vector<std::vector<uint8_t>> files;
  for (int16_t v : {int16_t(-32768), int16_t(-1), int16_t(3627), int16_t(32767)}) files.push_back(FileBytes(v, 1));
  for (int16_t f : {int16_t(-32768), int16_t(-1), int16_t(997), int16_t(32767)}) files.push_back(FileBytes(3, f));
  for (int16_t corner : {int16_t(-32768), int16_t(-1), int16_t(6), int16_t(32767)}) {
    std::vector<uint8_t> blocks(6 * 3 + 6 * 2, 0);
    blocks[6 * 3 + 4 + 2] = uint8_t(corner);
    blocks[6 * 3 + 4 + 3] = uint8_t(uint16_t(corner) >> 8);
    files.push_back(FileBytes(3, 2, blocks));
  }
  // Truncated in the counts, in the vertex block and in the face block.
  const auto whole = FileBytes(40, 30, std::vector<uint8_t>(6 * 70, 0));
  for (size_t cut : {size_t(0), size_t(21), size_t(23), size_t(24), size_t(25), size_t(26), size_t(25 + 6 * 40 - 1),
                     size_t(25 + 6 * 40), size_t(25 + 6 * 40 + 1), whole.size() - 1})
    files.emplace_back(whole.begin(), whole.begin() + std::ptrdiff_t(cut));

  for (const auto& bytes : files) {
    Write("4.Jaf", bytes);
    machine::ResetHeap();
    // The whole arena, first fit from its start, marked.
    std::vector<uint8_t*> blocks;
    while (machine::MaxAvail() >= 65528) blocks.push_back(static_cast<uint8_t*>(machine::GetMem(65528)));
    uint8_t* const arena = blocks.front();
    std::memset(arena, 0xA5, machine::HeapSize);
    for (uint8_t* block : blocks) machine::FreeMem(block, 65528);   // a reset would clear the marks

    ObjectModel m;
    const std::string line = LoadError(m, "4.Jaf");
    EXPECT_EQ(line.rfind("Runtime error 100: 4.Jaf: ", 0), 0u) << line;
    std::vector<bool> owned(machine::HeapSize);
    auto own = [&](const uint8_t* p, size_t n) {
      for (size_t i = 0; p && i < n; ++i) owned[size_t(p - arena) + i] = true;
    };
    const size_t vertexBytes = 18 * size_t(std::max<int16_t>(m.VertexCount, 0)) + 256;
    own(m.ModelVertices, vertexBytes);
    own(m.ViewVertices, vertexBytes);
    own(m.FaceIndices, 18 * size_t(std::max<int16_t>(m.FaceCount, 0)) + 256);
    own(m.FaceCorners, 18000);
    for (size_t i = 0; i < machine::HeapSize; ++i)
      if (!owned[i]) {
        ASSERT_EQ(arena[i], 0xA5) << line << ": heap byte " << i;
      }
  }
}
