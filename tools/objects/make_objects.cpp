// make_objects DIR: builds the five objects and writes their object files
// into DIR, where the intro reads them.
#include <cstdio>
#include <exception>

#include "tools/objects/object_file.h"
#include "tools/objects/shapes.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_objects DIR\n");
    return 2;
  }
  try {
    for (const objects::Design& d : objects::Designs()) {
      const objects::Mesh m = d.build();
      if (objects::Radius(m) > d.radius) {
        std::fprintf(stderr, "make_objects: %s reaches %.1f units from its centre, more than %.0f\n", d.file.c_str(),
                     objects::Radius(m), d.radius);
        return 1;
      }
      const std::string path = std::string(argv[1]) + "/" + d.file;
      if (!Write(path, objects::ObjectFileBytes(m))) {
        std::fprintf(stderr, "make_objects: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_objects: %s\n", e.what());
    return 1;
  }
  return 0;
}
