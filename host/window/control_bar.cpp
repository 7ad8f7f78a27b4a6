#include "host/window/control_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/picture/blend.h"
#include "host/picture/text_wrap.h"
#include "host/window/canvas.h"

namespace host {

namespace {

constexpr uint32_t Band = 0xB0000000;       // black, about 2/3 opaque
constexpr uint32_t Ink = 0xFFFFFFFF;
constexpr uint32_t Dim = 0xFF808080;        // a control that is off
constexpr uint32_t Track = 0xFF505050;
constexpr uint32_t Played = 0xFF5A8CFF;     // the part of the show before the frame on screen
constexpr uint32_t Mark = 0xFFFFD040;       // where a step begins
constexpr uint32_t Label = 0xE0202020;      // under the hover label
constexpr uint32_t Range = 0x90FFFFFF;      // the part that loops

// Code page 437 glyphs for the controls.
constexpr char PlayGlyph = char(16);        // right pointer
constexpr char PauseGlyph = char(186);      // double vertical line
constexpr char LoopGlyph = char(236);       // infinity
constexpr char SoundGlyph = char(14);       // beamed notes
constexpr char FullGlyph = char(254);       // black square
constexpr char StepsGlyph = char(240);      // three bars: a list
constexpr char RowsGlyph = char(206);       // a grid: the song's pattern

constexpr Control Channels[] = {Control::Channel1, Control::Channel2, Control::Channel3, Control::Channel4};

bool Inside(const Box& b, int x, int y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

}  // namespace

bool ChannelsOnBar(const BarView& view) { return view.rows || view.channelsMuted; }

ControlBarLayout::ControlBarLayout(int pictureWidth, int pictureHeight, int minScale, bool channels)
    : width_(pictureWidth), k_(std::max(minScale, StatusOverlay::Scale(pictureWidth, pictureHeight))) {
  const int seekHeight = std::max(int(std::lround(pictureHeight * 0.08)), 4);
  const int row = 12 * k_;   // a line of glyphs with their margins
  // Above the controls, a row for the label of the place under the pointer.
  height_ = std::min(seekHeight + 2 * row, pictureHeight);
  top_ = pictureHeight - height_;
  // Clear of the picture's sides, which are the window's in a narrow window.
  margin_ = std::min(8 * k_, width_ / 16);
  seek_ = Box{margin_, height_ - seekHeight, std::max(width_ - 2 * margin_, 1), seekHeight};
  const int y = seek_.y - row, button = row + 4 * k_;
  play_ = Box{margin_, y, button, row};
  fullscreen_ = Box{width_ - margin_ - button, y, button, row};
  sound_ = Box{fullscreen_.x - 7 * 8 * k_, y, 7 * 8 * k_, row};   // "♫ 100%" and a margin
  // The channels' toggles, 1 to 4, before the sound, where they leave the
  // time ("0:47.2 / 1:15.9") its room; they take the step's title's.
  const int timeEnd = play_.x + play_.w + 15 * 8 * k_;
  channels = channels && sound_.x - 8 * button >= timeEnd;
  for (int c = 0; c < 4; ++c) channels_[c] = channels ? Box{sound_.x - (4 - c) * button, y, button, row} : Box{};
  loop_ = Box{(channels ? channels_[0].x : sound_.x) - button, y, button, row};
  rows_ = Box{loop_.x - button, y, button, row};
  speed_ = Box{rows_.x - button, y, button, row};   // "½x", its neighbours' margins beside it
  steps_ = Box{speed_.x - button, y, button, row};
}

Control ControlBarLayout::At(int x, int y) const {
  y -= top_;
  if (x < 0 || x >= width_ || y < play_.y || y >= height_) return Control::Picture;
  // The seek bar's row, margins and all: a press by an edge goes to its end.
  if (y >= seek_.y) return Control::Seek;
  for (const Control c : {Control::Play, Control::Steps, Control::Speed, Control::Rows, Control::Loop,
                          Control::Channel1, Control::Channel2, Control::Channel3, Control::Channel4, Control::Sound,
                          Control::Fullscreen})
    if (Inside(Button(c), x, y)) return c;
  return Control::Bar;
}

double ControlBarLayout::Place(int x) const {
  return seek_.w > 1 ? std::clamp(double(x - seek_.x) / double(seek_.w - 1), 0.0, 1.0) : 0;
}

const Box& ControlBarLayout::Button(Control c) const {
  switch (c) {
    case Control::Steps: return steps_;
    case Control::Speed: return speed_;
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

namespace {

// The pace in code page 437: "¼x", "½x", "1x", "2x".
std::string SpeedLabel(PlaySpeed speed) {
  switch (speed) {
    case PlaySpeed::Quarter: return "\xACx";
    case PlaySpeed::Half: return "\xABx";
    case PlaySpeed::Normal: return "1x";
    case PlaySpeed::Double: return "2x";
  }
  return "1x";
}

}  // namespace

void DrawControlBar(const ControlBarLayout& l, const BarView& view, std::vector<uint32_t>& argb) {
  Canvas c(argb, l.Width(), l.Height());
  const int k = l.Scale();
  const int rowY = l.Button(Control::Play).y;
  c.Fill(0, rowY, l.Width(), l.Height() - rowY, Band);

  // The row: play or pause, the time against the length, the step; the
  // list of steps, the rows, loop, the channels, sound and full screen at
  // the right.
  const int textY = rowY + 2 * k;
  const auto centred = [&](const Box& b, const std::string& text, uint32_t colour) {
    c.Text(b.x + (b.w - int(text.size()) * 8 * k) / 2, textY, k, text, colour);
  };
  const Box& play = l.Button(Control::Play);
  centred(play, std::string(1, view.paused ? PlayGlyph : PauseGlyph), Ink);
  const int x = c.Text(play.x + play.w, textY, k, view.time, Ink);
  // The step's title in the room left, in whole words.
  const int room = (l.Button(Control::Steps).x - x) / (8 * k) - 3;
  if (room > 0) c.Text(x + 16 * k, textY, k, ShortenAtWord(view.step, size_t(room)), Ink);
  centred(l.Button(Control::Steps), std::string(1, StepsGlyph), Ink);
  centred(l.Button(Control::Speed), SpeedLabel(view.speed), view.speed == PlaySpeed::Normal ? Dim : Ink);
  centred(l.Button(Control::Rows), std::string(1, RowsGlyph), view.rows ? Ink : Dim);
  centred(l.Button(Control::Loop), std::string(1, LoopGlyph), view.loop ? Ink : Dim);
  for (int ch = 0; ch < 4; ++ch)
    if (l.Button(Channels[ch]).w > 0)
      centred(l.Button(Channels[ch]), std::string(1, char('1' + ch)), view.channelsMuted >> ch & 1 ? Dim : Ink);
  centred(l.Button(Control::Sound), std::string(1, SoundGlyph) + " " + view.sound, view.muted ? Dim : Ink);
  centred(l.Button(Control::Fullscreen), std::string(1, FullGlyph), Ink);

  // The seek bar: the track, the part played, the steps' marks, the knob.
  const Box& s = l.SeekBar();
  const int trackH = std::max(s.h / 5, 2), trackY = s.y + (s.h - trackH) / 2;
  c.Fill(s.x, trackY, s.w, trackH, Track);
  if (view.played) {
    const auto xOf = [&](double place) { return s.x + int(std::lround(place * (s.w - 1))); };
    const int played = xOf(*view.played);
    c.Fill(s.x, trackY, played - s.x, trackH, Played);
    // The part that loops, from its first frame to its last, or its first
    // while its last is still to come.
    if (view.range) {
      const int from = xOf(view.range->first), to = xOf(view.range->second);
      c.Fill(from, trackY - trackH, std::max(to - from, 0) + 1, 3 * trackH, Range);
    }
    if (view.rangeStart) c.Fill(xOf(*view.rangeStart) - k, s.y, std::max(k, 2), s.h, Range);
    const int markW = std::max(k, 2);
    for (const double place : view.marks) c.Fill(xOf(place) - markW / 2, s.y + s.h / 4, markW, s.h / 2, Mark);
    const int knob = std::max(trackH * 3, 6);
    c.Fill(played - knob / 2, s.y + (s.h - knob) / 2, knob, knob, Ink);
  }
  // Over the bar the pointer shows the time and step under it.
  if (view.hover) {
    const std::string& label = view.hoverLabel;
    const int w = (int(label.size()) + 2) * 8 * k;
    const int lx = std::clamp(s.x + int(std::lround(*view.hover * (s.w - 1))) - w / 2, s.x,
                              std::max(s.x + s.w - w, s.x));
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
