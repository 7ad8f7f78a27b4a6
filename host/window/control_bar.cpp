#include "host/window/control_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/assets.h"
#include "host/picture/blend.h"

namespace host {

namespace {

constexpr uint32_t Band = 0xB0000000;       // black, about 2/3 opaque
constexpr uint32_t Ink = 0xFFFFFFFF;
constexpr uint32_t Dim = 0xFF808080;        // a control that is off
constexpr uint32_t Track = 0xFF505050;
constexpr uint32_t Played = 0xFF5A8CFF;     // the part of the show before the frame on screen
constexpr uint32_t Mark = 0xFFFFD040;       // where a step begins
constexpr uint32_t Label = 0xE0202020;      // under the hover label

// Code page 437 glyphs for the controls.
constexpr char PlayGlyph = char(16);        // right pointer
constexpr char PauseGlyph = char(186);      // double vertical line
constexpr char LoopGlyph = char(236);       // infinity
constexpr char SoundGlyph = char(14);       // beamed notes
constexpr char FullGlyph = char(254);       // black square
constexpr char RowsGlyph = char(240);       // three bars

constexpr Control Channels[] = {Control::Channel1, Control::Channel2, Control::Channel3, Control::Channel4};

bool Inside(const Box& b, int x, int y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

class Canvas {
 public:
  Canvas(std::vector<uint32_t>& argb, int width, int height) : argb_(argb), w_(width), h_(height) {
    argb_.assign(size_t(w_) * size_t(h_), 0);
  }
  // Paints over what is there, blending by the colour's alpha.
  void Fill(int x, int y, int w, int h, uint32_t colour) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, w_), y1 = std::min(y + h, h_);
    const uint32_t a = colour >> 24, weight = a + (a >> 7);
    for (int j = y0; j < y1; ++j)
      for (int i = x0; i < x1; ++i) {
        uint32_t& p = argb_[size_t(j) * size_t(w_) + size_t(i)];
        const uint32_t under = p >> 24;
        p = (Blend(p, colour, weight) & 0xFFFFFF) | std::max(under, a) << 24;
      }
  }
  // Text in the intro's font, k pixels a font pixel, its top left at x, y.
  int Text(int x, int y, int k, const std::string& text, uint32_t colour) {
    for (const char c : text) {
      const uint8_t* glyph = Font8x8Image + 8 * uint8_t(c);
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
          if (glyph[row] & (0x80 >> col)) Fill(x + col * k, y + row * k, k, k, colour);
      x += 8 * k;
    }
    return x;
  }

 private:
  std::vector<uint32_t>& argb_;
  int w_, h_;
};

}  // namespace

ControlBarLayout::ControlBarLayout(int pictureWidth, int pictureHeight)
    : width_(pictureWidth), k_(StatusOverlay::Scale(pictureWidth, pictureHeight)) {
  const int seekHeight = std::max(int(std::lround(pictureHeight * 0.08)), 4);
  const int row = 12 * k_;   // a line of glyphs with their margins
  // Above the controls, a row for the label of the place under the pointer.
  height_ = std::min(seekHeight + 2 * row, pictureHeight);
  top_ = pictureHeight - height_;
  seek_ = Box{0, height_ - seekHeight, width_, seekHeight};
  const int y = seek_.y - row, button = row + 4 * k_;
  play_ = Box{0, y, button, row};
  fullscreen_ = Box{width_ - button, y, button, row};
  sound_ = Box{fullscreen_.x - 7 * 8 * k_, y, 7 * 8 * k_, row};   // "♫ 100%" and a margin
  // The channels' toggles, 1 to 4, before the sound.
  for (int c = 0; c < 4; ++c) channels_[c] = Box{sound_.x - (4 - c) * button, y, button, row};
  loop_ = Box{channels_[0].x - button, y, button, row};
  rows_ = Box{loop_.x - button, y, button, row};
}

Control ControlBarLayout::At(int x, int y) const {
  y -= top_;
  if (x < 0 || x >= width_ || y < play_.y || y >= height_) return Control::Picture;
  if (Inside(seek_, x, y)) return Control::Seek;
  for (const Control c : {Control::Play, Control::Loop, Control::Sound, Control::Fullscreen, Control::Rows,
                          Control::Channel1, Control::Channel2, Control::Channel3, Control::Channel4})
    if (Inside(Button(c), x, y)) return c;
  return Control::Bar;
}

double ControlBarLayout::Place(int x) const { return width_ > 1 ? std::clamp(double(x) / double(width_ - 1), 0.0, 1.0) : 0; }

const Box& ControlBarLayout::Button(Control c) const {
  switch (c) {
    case Control::Loop: return loop_;
    case Control::Sound: return sound_;
    case Control::Fullscreen: return fullscreen_;
    case Control::Rows: return rows_;
    case Control::Channel1: return channels_[0];
    case Control::Channel2: return channels_[1];
    case Control::Channel3: return channels_[2];
    case Control::Channel4: return channels_[3];
    default: return play_;
  }
}

void DrawControlBar(const ControlBarLayout& l, const BarView& view, std::vector<uint32_t>& argb) {
  Canvas c(argb, l.Width(), l.Height());
  const int k = l.Scale();
  const int rowY = l.Button(Control::Play).y;
  c.Fill(0, rowY, l.Width(), l.Height() - rowY, Band);

  // The row: play or pause, the time against the length, the step; the
  // rows, loop, the channels, sound and full screen at the right.
  const int textY = rowY + 2 * k;
  const auto centred = [&](const Box& b, const std::string& text, uint32_t colour) {
    c.Text(b.x + (b.w - int(text.size()) * 8 * k) / 2, textY, k, text, colour);
  };
  centred(l.Button(Control::Play), std::string(1, view.paused ? PlayGlyph : PauseGlyph), Ink);
  const int x = c.Text(l.Button(Control::Play).w, textY, k, view.time, Ink);
  if (x + 8 * k * 2 < l.Button(Control::Rows).x) {
    const int room = (l.Button(Control::Rows).x - x) / (8 * k) - 2;
    std::string step = view.step;
    if (room < int(step.size())) step.resize(size_t(std::max(room, 0)));
    c.Text(x + 16 * k, textY, k, step, Ink);
  }
  centred(l.Button(Control::Rows), std::string(1, RowsGlyph), view.rows ? Ink : Dim);
  centred(l.Button(Control::Loop), std::string(1, LoopGlyph), view.loop ? Ink : Dim);
  for (int c = 0; c < 4; ++c)
    centred(l.Button(Channels[c]), std::string(1, char('1' + c)), view.channelsMuted >> c & 1 ? Dim : Ink);
  centred(l.Button(Control::Sound), std::string(1, SoundGlyph) + " " + view.sound, view.muted ? Dim : Ink);
  centred(l.Button(Control::Fullscreen), std::string(1, FullGlyph), Ink);

  // The seek bar: the track, the part played, the steps' marks, the knob.
  const Box& s = l.SeekBar();
  const int trackH = std::max(s.h / 5, 2), trackY = s.y + (s.h - trackH) / 2;
  c.Fill(0, trackY, s.w, trackH, Track);
  if (view.played) {
    const auto xOf = [&](double place) { return int(std::lround(place * (s.w - 1))); };
    const int played = xOf(*view.played);
    c.Fill(0, trackY, played, trackH, Played);
    const int markW = std::max(k, 2);
    for (const double place : view.marks) c.Fill(xOf(place) - markW / 2, s.y + s.h / 4, markW, s.h / 2, Mark);
    const int knob = std::max(trackH * 3, 6);
    c.Fill(played - knob / 2, s.y + (s.h - knob) / 2, knob, knob, Ink);
  }
  // Over the bar the pointer shows the time and step under it.
  if (view.hover) {
    const std::string& label = view.hoverLabel;
    const int w = (int(label.size()) + 2) * 8 * k;
    const int lx = std::clamp(int(std::lround(*view.hover * (s.w - 1))) - w / 2, 0, std::max(s.w - w, 0));
    c.Fill(lx, 0, w, 12 * k, Label);
    c.Text(lx + 8 * k, 2 * k, k, label, Ink);
  }
}

void BlendControlBar(const std::vector<uint32_t>& argb, const ControlBarLayout& l, uint32_t* texels, int pitch) {
  for (int y = 0; y < l.Height(); ++y) {
    const uint32_t* from = argb.data() + size_t(y) * size_t(l.Width());
    uint32_t* to = texels + size_t(l.Top() + y) * size_t(pitch);
    for (int x = 0; x < l.Width(); ++x) {
      const uint32_t a = from[x] >> 24;
      if (a) to[x] = Blend(to[x], from[x], a + (a >> 7)) | 0xFF000000u;
    }
  }
}

}  // namespace host
