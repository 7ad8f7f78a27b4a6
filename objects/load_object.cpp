#include "objects/load_object.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/memory.h"

namespace {

std::string DosErrorText(int code) {
  switch (code) {
    case machine::DosFileNotFound: return "file not found";
    case machine::DosPathNotFound: return "path not found";
    case machine::DosTooManyOpenFiles: return "too many open files";
    case machine::DosAccessDenied: return "file access denied";
    case machine::DosInvalidHandle: return "invalid file handle";
    default: return "DOS error " + std::to_string(code);
  }
}

void Check(int code, std::string_view name) {
  if (code != machine::DosOk) machine::RunError(code, std::string(name) + ": " + DosErrorText(code));
}

// Each read opens the file, moves, reads and closes it on its own, and tests
// every step at once.
void ReadAt(std::string_view name, uint32_t position, void* buffer, uint16_t count, const std::string& what) {
  uint16_t handle = 0, done = 0;
  Check(machine::DosOpen(name, handle), name);
  Check(machine::DosSeek(handle, position), name);
  Check(machine::DosRead(handle, buffer, count, done), name);
  if (done < count) {
    machine::DosClose(handle);
    machine::RunError(100, std::string(name) + ": file too short for " + what);
  }
  Check(machine::DosClose(handle), name);
}

int16_t Word(const uint8_t* p) { return int16_t(p[0] | p[1] << 8); }

int16_t ReadCount(std::string_view name, uint32_t position, const char* what) {
  uint8_t word[2];
  ReadAt(name, position, word, 2, what);
  return Word(word);
}

// The buffers are sized from the counts, so a count out of range would
// make every later step read or write past them.
bool InRange(int16_t count, int16_t limit) { return count >= 0 && count <= limit; }

void CheckCount(std::string_view name, const char* what, int16_t count, int16_t limit) {
  if (!InRange(count, limit))
    machine::RunError(100, std::string(name) + ": " + what + " count " + std::to_string(count) + " is outside 0.." +
                               std::to_string(limit));
}

uint8_t* Allocate(uint16_t size) { return static_cast<uint8_t*>(machine::GetMem(size)); }

struct BadCorner {
  int face;
  int16_t vertex;
};

// A corner names vertex element v + 1; elements up to VertexCount + 3 lie
// in the zeroed part, anything beyond would be read from outside it.
std::optional<BadCorner> FirstBadCorner(const uint8_t* faceIndices, int16_t faces, int16_t vertices) {
  for (int f = 1; f <= faces; ++f)
    for (int b = 0; b < 3; ++b) {
      const int16_t v = Element(faceIndices, f, b);
      if (v < 0 || v > vertices + 2) return BadCorner{f, v};
    }
  return std::nullopt;
}

}  // namespace

void LoadObject(ObjectModel& model, std::string_view name) {
  model.VertexCount = ReadCount(name, 21, "the vertex count");
  model.FaceCount = ReadCount(name, 23, "the face count");
  CheckCount(name, "vertex", model.VertexCount, MaxVertexCount);
  CheckCount(name, "face", model.FaceCount, MaxFaceCount);
  const int16_t vertices = model.VertexCount, faces = model.FaceCount;

  // Three times the block and 256 bytes more; the zeroed part covers the
  // three zero elements behind the last vertex.
  const uint16_t vertexBytes = uint16_t(18 * vertices + 256), faceBytes = uint16_t(18 * faces + 256);
  model.ModelVertices = Allocate(vertexBytes);
  model.ViewVertices = Allocate(vertexBytes);
  model.FaceIndices = Allocate(faceBytes);
  model.FaceCorners = Allocate(FaceCornersSize);
  std::memset(model.ViewVertices, 0, size_t(6 * vertices + 256));
  std::memset(model.ModelVertices, 0, size_t(6 * vertices + 256));
  std::memset(model.FaceIndices, 0, size_t(6 * faces + 256));
  std::memset(model.FaceCorners, 0, FaceCornersSize);

  if (vertices > 0)
    ReadAt(name, 25, model.ModelVertices, uint16_t(6 * vertices), std::to_string(vertices) + " vertices");
  if (faces > 0) {
    // The face block's place comes from the vertex count read once more.
    const int16_t again = ReadCount(name, 21, "the vertex count");
    ReadAt(name, uint32_t(25 + 6 * int32_t(again)), model.FaceIndices, uint16_t(6 * faces),
           std::to_string(faces) + " faces");
  }

  if (const auto bad = FirstBadCorner(model.FaceIndices, faces, vertices))
    machine::RunError(100, std::string(name) + ": face " + std::to_string(bad->face) + " names vertex " +
                               std::to_string(bad->vertex) + ", the object has " + std::to_string(vertices));

  model.OffsetX = model.OffsetY = model.OffsetZ = 0;
}

// The same steps on the bytes: the counts, the blocks they need, and the
// corners as they lie in the zeroed face buffer.
bool ObjectFileReads(const uint8_t* bytes, size_t size) {
  if (size < 25) return false;
  const int16_t vertices = Word(bytes + 21), faces = Word(bytes + 23);
  if (!InRange(vertices, MaxVertexCount) || !InRange(faces, MaxFaceCount)) return false;
  const size_t faceBlock = 25 + 6 * size_t(vertices);
  if (size < faceBlock + 6 * size_t(faces)) return false;
  std::vector<uint8_t> faceIndices(6 * size_t(faces) + 256, 0);
  std::memcpy(faceIndices.data(), bytes + faceBlock, 6 * size_t(faces));
  return !FirstBadCorner(faceIndices.data(), faces, vertices);
}
