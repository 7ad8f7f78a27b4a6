// object_preview OBJECTDIR PICTURE1 OUTDIR: one PNG per object file, four
// moments of its flight side by side, projected and filled in file order
// the way its scene does it.
//   The title (Pros3.Jaf) turns over the stretched sky at its nearest, each
//   face raising the sky's colour by one where it lies within the screen's
//   columns; the others are shaded by depth through their colour ramps.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "host/png/png_file.h"

namespace {

constexpr int W = 320, H = 200;

struct V3 {
  int16_t x, y, z;
};

// The object as the reader takes it: counts at 21 and 23, element a (from 1)
// at byte 6a - 2 of its block, words beyond a block read as 0.
struct Model {
  std::vector<V3> vertices;                    // elements 1..count + 3
  std::vector<std::array<int16_t, 3>> faces;   // elements 1..count
};

int16_t Word(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }

bool Load(const std::string& path, Model& m) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 25) return false;
  const int vc = Word(b, 21), fc = Word(b, 23);
  if (vc < 0 || fc < 0 || b.size() < size_t(25 + 6 * vc + 6 * fc)) return false;
  auto element = [&](size_t block, size_t length, int a, int c) -> int16_t {
    const size_t at = size_t(6 * a - 2 + 2 * c);
    return at + 2 <= length ? Word(b, block + at) : 0;
  };
  for (int a = 1; a <= vc + 3; ++a)
    m.vertices.push_back({element(25, 6 * vc, a, 0), element(25, 6 * vc, a, 1), element(25, 6 * vc, a, 2)});
  const size_t faceBlock = 25 + 6 * size_t(vc);
  for (int f = 1; f <= fc; ++f)
    m.faces.push_back({element(faceBlock, 6 * fc, f, 0), element(faceBlock, 6 * fc, f, 1),
                       element(faceBlock, 6 * fc, f, 2)});
  for (const auto& f : m.faces)
    for (int16_t c : f)
      if (c < 0 || c > vc + 2) return false;
  return true;
}

int16_t Cos(int d) { return int16_t(std::lround(256 * std::cos(d * std::numbers::pi / 180))); }
int16_t Sin(int d) { return int16_t(std::lround(256 * std::sin(d * std::numbers::pi / 180))); }

// One rotation stage's "(p c - q s) / 256": with exact products, or with
// products and their difference kept to 16 bits as the title's scene does.
int16_t Turn(int p, int c, int q, int s, bool wrap16) {
  if (wrap16) return int16_t(int16_t(uint16_t(p * c) - uint16_t(q * s)) >> 8);
  return int16_t((p * c - q * s) >> 8);
}

V3 Rotate(V3 v, int a, int b, int c, bool wrap16) {
  int x = v.x, y = v.y, z = v.z;
  V3 out = v;
  if (a) {
    const int16_t ny = Turn(y, Cos(a), z, Sin(a), wrap16), nz = Turn(z, Cos(a), -y, Sin(a), wrap16);
    out.y = ny, out.z = nz, y = ny, z = nz;
  }
  if (b) {
    const int16_t nx = Turn(x, Cos(b), y, Sin(b), wrap16), ny = Turn(y, Cos(b), -x, Sin(b), wrap16);
    out.x = nx, out.y = ny, x = nx;
  }
  if (c) {
    const int16_t nx = Turn(x, Cos(c), z, Sin(c), wrap16), nz = Turn(z, Cos(c), -x, Sin(c), wrap16);
    out.x = nx, out.z = nz;
  }
  return out;
}

struct Corner {
  int x, y, colour;
};

// Fills a triangle with its corner colours interpolated, covering the
// pixels whose centres lie inside it.
template <typename Plot>
void Fill(const Corner& p0, const Corner& p1, const Corner& p2, Plot plot) {
  const double area = double(p1.x - p0.x) * (p2.y - p0.y) - double(p2.x - p0.x) * (p1.y - p0.y);
  if (area == 0) return;
  const int x0 = std::max(0, std::min({p0.x, p1.x, p2.x})), x1 = std::min(W - 1, std::max({p0.x, p1.x, p2.x}));
  const int y0 = std::max(0, std::min({p0.y, p1.y, p2.y})), y1 = std::min(H - 1, std::max({p0.y, p1.y, p2.y}));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double w0 = ((p1.x - px) * (p2.y - py) - (p2.x - px) * (p1.y - py)) / area;
      const double w1 = ((p2.x - px) * (p0.y - py) - (p0.x - px) * (p2.y - py)) / area;
      const double w2 = 1 - w0 - w1;
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      plot(x, y, int(w0 * p0.colour + w1 * p1.colour + w2 * p2.colour));
    }
}

struct Rgb {
  int r, g, b;
};

struct Canvas {
  int width, height;
  std::vector<uint8_t> rgb;
  Canvas(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 0) {}
  void Paste(const std::vector<uint8_t>& frame, const std::vector<Rgb>& palette, int ox, int oy) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Rgb c = palette[frame[y * W + x]];
        uint8_t* p = &rgb[(size_t(oy + y) * width + ox + x) * 3];
        p[0] = uint8_t((c.r & 63) * 255 / 63), p[1] = uint8_t((c.g & 63) * 255 / 63), p[2] = uint8_t((c.b & 63) * 255 / 63);
      }
  }
};

// Entry 128 - i of ramp type t, as the parade writes it; 129..255 black.
std::vector<Rgb> ParadePalette(int type) {
  std::vector<Rgb> p(256, Rgb{0, 0, 0});
  for (int i = 0; i <= 127; ++i) {
    const Rgb ramps[] = {{i, i / 2, i}, {i / 2, i, i / 2}, {i / 2, i / 2, i}, {i / 2, i, i}, {i, i, i}};
    p[128 - i] = ramps[type - 1];
  }
  return p;
}

// The colours the title meets: the sky's blue ramp, the landscape's greens.
std::vector<Rgb> TitlePalette() {
  std::vector<Rgb> p(256, Rgb{0, 0, 0});
  for (int i = 1; i <= 14; ++i) p[i] = {i, i, 4 * i};
  for (int i = 15; i <= 254; ++i) p[i] = {i / 4, i / 2, i / 4};
  return p;
}

struct Moment {
  int a, b, c, cameraZ, centreX;
};

std::vector<uint8_t> ParadeFrame(const Model& m, const Moment& t) {
  std::vector<uint8_t> frame(W * H, 0);
  std::vector<V3> view;
  for (const V3& v : m.vertices) view.push_back(Rotate(v, t.a, t.b, t.c, false));
  for (const auto& f : m.faces) {
    Corner k[3];
    for (int i = 0; i < 3; ++i) {
      V3 v = view[f[i]];
      if (v.z < t.cameraZ + 20) v.z = int16_t(t.cameraZ + 20);
      const int d = v.z - t.cameraZ;
      k[i] = {v.x * 256 / d + t.centreX, v.y * 256 / d + 100, v.z / 7 + 107};
    }
    Fill(k[0], k[1], k[2], [&](int x, int y, int c) { frame[y * W + x] = uint8_t(c); });
  }
  return frame;
}

std::vector<uint8_t> TitleFrame(const Model& m, const Moment& t, const std::vector<uint8_t>& sky) {
  std::vector<uint8_t> frame = sky;
  std::vector<V3> view;
  for (const V3& v : m.vertices) view.push_back(Rotate(v, t.a, t.b, t.c, true));
  for (const auto& f : m.faces) {
    Corner k[3];
    int zSum = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
      V3 v = view[f[i]];
      if (v.z < t.cameraZ + 2) v.z = int16_t(t.cameraZ + 2);
      const int d = v.z - t.cameraZ;
      k[i] = {int16_t(v.x * 256) / d + 160, int16_t(v.y * 256) / d + 100, 0};
      zSum += v.z;
      inside &= k[i].x >= 0 && k[i].x < W;
    }
    const int c = int16_t(zSum) / 9 + 100;
    Fill(k[0], k[1], k[2], [&](int x, int y, int) {
      uint8_t& p = frame[y * W + x];
      p = inside && (c & 255) ? uint8_t(p + 1) : uint8_t(c);
    });
  }
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: object_preview OBJECTDIR PICTURE1 OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1], out = argv[3];
  std::ifstream skyFile(argv[2], std::ios::binary);
  const std::vector<uint8_t> rix((std::istreambuf_iterator<char>(skyFile)), std::istreambuf_iterator<char>());
  if (rix.size() != 64778) {
    std::fprintf(stderr, "object_preview: cannot read %s\n", argv[2]);
    return 1;
  }
  // The sky's upper half stretched to full height, as the title's scene shows it.
  std::vector<uint8_t> sky(W * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) sky[y * W + x] = rix[778 + (y / 2) * W + x + 1];

  struct Object {
    const char* file;
    int spinA, spinB, spinC, recede, palette;
  };
  const Object parade[] = {{"4.Jaf", 1, 1, 1, 7, 2}, {"1.Jaf", -1, -2, 2, 7, 1}, {"2.Jaf", -2, 1, 1, 8, 3},
                           {"5.Jaf", 1, 2, -1, 8, 5}};
  auto angle = [](int a) { return ((a % 360) + 360) % 360; };
  for (const Object& o : parade) {
    Model m;
    if (!Load(dir + "/" + o.file, m)) {
      std::fprintf(stderr, "object_preview: %s/%s is not a readable object file\n", dir.c_str(), o.file);
      return 1;
    }
    Canvas canvas(2 * W, 2 * H);
    const int frames[] = {12, 40, 75, 120};
    for (int i = 0; i < 4; ++i) {
      const int ticks = frames[i] * 50 / 70;   // 50 ticks a second, 70 frames
      const Moment t{angle(1 + 2 * o.spinA * ticks), angle(1 + 2 * o.spinB * ticks), angle(1 + 2 * o.spinC * ticks),
                     20 - 2 * o.recede * ticks, 160};
      canvas.Paste(ParadeFrame(m, t), ParadePalette(o.palette), (i % 2) * W, (i / 2) * H);
    }
    host::WritePngRgb(out + "/object-" + std::string(o.file) + ".png", canvas.width, canvas.height, canvas.rgb.data());
  }
  Model title;
  if (!Load(dir + "/Pros3.Jaf", title)) {
    std::fprintf(stderr, "object_preview: %s/Pros3.Jaf is not a readable object file\n", dir.c_str());
    return 1;
  }
  Canvas canvas(2 * W, 2 * H);
  const Moment moments[] = {{1, 1, 1, -150, 160}, {61, 331, 21, -150, 160}, {151, 290, 95, -150, 160},
                            {233, 200, 301, -600, 160}};
  for (int i = 0; i < 4; ++i) canvas.Paste(TitleFrame(title, moments[i], sky), TitlePalette(), (i % 2) * W, (i / 2) * H);
  host::WritePngRgb(out + "/object-Pros3.Jaf.png", canvas.width, canvas.height, canvas.rgb.data());
  return 0;
}
