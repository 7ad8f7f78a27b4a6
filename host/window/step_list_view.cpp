#include "host/window/step_list_view.h"

#include <algorithm>
#include <string>

#include "driver/timeline.h"
#include "host/window/canvas.h"

namespace host {

namespace {

constexpr uint32_t Panel = 0xD8000000;     // black, about 5/6 opaque
constexpr uint32_t Ink = 0xFFFFFFFF;
constexpr uint32_t Dim = 0xFFA0A0A0;
constexpr uint32_t Lit = 0xFF2E4E96;       // under the row chosen
constexpr char ShownGlyph = char(16);      // right pointer: the step being shown
constexpr char MoreAbove = char(30);       // up and down triangles
constexpr char MoreBelow = char(31);
constexpr const char* Heading = "Steps";
constexpr const char* Keys = "Enter jumps, Esc closes";

// The rows' columns, in glyphs: the mark and its space, the longest title,
// a gap and "0:00.0", with a glyph's pad at each side.
int Columns() {
  size_t longest = std::string(Keys).size();
  for (int i = 0; i < TimelineSteps(); ++i) longest = std::max(longest, 2 + std::string(TimelineStepTitle(i)).size() + 3 + 6);
  return int(longest) + 2;
}

// Where the rows begin on the panel: half a row under the heading's.
int RowsTop(int k) { return 12 * k + 6 * k; }

}  // namespace

StepListLayout::StepListLayout(int pictureWidth, int pictureHeight, int scale, int below, int margin, int entries)
    : k_(std::max(scale, 1)) {
  const int row = 12 * k_;
  const int room = pictureHeight - below - 2 * margin;
  // The heading and the keys' line, each with half a row of space.
  rows_ = std::clamp(room / row - 3, 1, std::max(entries, 1));
  const int w = std::min(Columns() * 8 * k_, std::max(pictureWidth - 2 * margin, 1));
  const int h = (rows_ + 3) * row;
  panel_ = Box{(pictureWidth - w) / 2, std::max((pictureHeight - below - h) / 2, 0), w, h};
}

int StepListLayout::RowAt(int x, int y) const {
  if (!OnPanel(x, y)) return -1;
  const int below = y - panel_.y - RowsTop(k_);
  return below >= 0 && below / (12 * k_) < rows_ ? below / (12 * k_) : -1;
}

bool StepListLayout::OnPanel(int x, int y) const {
  return x >= panel_.x && x < panel_.x + panel_.w && y >= panel_.y && y < panel_.y + panel_.h;
}

void DrawStepList(const StepListLayout& l, const StepListView& v, Layer& layer) {
  const Box& p = l.Panel();
  layer.at = p;
  Canvas c(layer.argb, p.w, p.h);
  ++layer.version;
  const int k = l.Scale(), g = 8 * k, row = 12 * k, top = RowsTop(k);
  c.Fill(0, 0, p.w, p.h, Panel);
  c.Text(g, 2 * k, k, Heading, Ink);
  const int end = std::min(v.first + l.Rows(), int(v.entries.size()));
  if (v.first > 0) c.Text(p.w - 2 * g, 2 * k, k, std::string(1, MoreAbove), Dim);
  for (int i = v.first; i < end; ++i) {
    const StepEntry& e = v.entries[size_t(i)];
    const int y = top + (i - v.first) * row;
    if (i == v.chosen) c.Fill(0, y, p.w, row, Lit);
    if (i == v.shown) c.Text(g, y + 2 * k, k, std::string(1, ShownGlyph), Ink);
    c.Text(3 * g, y + 2 * k, k, e.title, Ink);
    c.Text(p.w - g - int(e.time.size()) * g, y + 2 * k, k, e.time, i == v.chosen ? Ink : Dim);
  }
  const int keysY = top + l.Rows() * row + 4 * k;
  if (end < int(v.entries.size())) c.Text(p.w - 2 * g, keysY, k, std::string(1, MoreBelow), Dim);
  c.Text(g, keysY, k, Keys, Dim);
}

}  // namespace host
