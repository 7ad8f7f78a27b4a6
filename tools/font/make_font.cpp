// make_font OUT GLYPHS_LOW GLYPHS_HIGH: writes the 2048-byte font.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/font/font_source.h"

namespace {

bool ReadText(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_font OUT GLYPHS_LOW GLYPHS_HIGH\n");
    return 2;
  }
  std::array<std::string, 2> texts, names{argv[2], argv[3]};
  for (int i = 0; i < 2; ++i)
    if (!ReadText(argv[2 + i], texts[i])) {
      std::fprintf(stderr, "make_font: cannot read %s\n", argv[2 + i]);
      return 1;
    }
  font::FontBytes bytes;
  std::string error;
  if (!font::BuildFont(texts, names, bytes, error)) {
    std::fprintf(stderr, "make_font: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!out.flush()) {
    std::fprintf(stderr, "make_font: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
