// The control bar: when it shows, where its seek bar points, what its label
// says; the window's layout of it, the channels' toggles among it; the
// status line with the seed, the channels muted, the loop and the sound
// level.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/timeline.h"
#include "host/controller/controls.h"
#include "host/controller/viewer_status.h"
#include "host/window/control_bar.h"

namespace {

using host::Control;
using host::ControlBar;

TEST(ControlBar, ShowsOnAMoveAndHidesTwoSecondsLaterUnlessPausedOrHeld) {
  struct Case {
    const char* name;
    Control under;      // where the pointer came to rest at t = 10
    bool paused;
    double at;          // when the bar is looked at
    bool shown;
  };
  for (const Case c : {Case{"just moved", Control::Picture, false, 10.5, true},
                       Case{"still, playing", Control::Picture, false, 12.1, false},
                       Case{"still, paused", Control::Picture, true, 30, true},
                       Case{"resting on the seek bar", Control::Seek, false, 30, true},
                       Case{"resting on a button", Control::Play, false, 30, true},
                       Case{"between the bar's controls", Control::Bar, false, 30, true}}) {
    ControlBar bar;
    EXPECT_FALSE(bar.Shown(0, c.paused)) << "nothing before the pointer moves";
    bar.Moved(10, c.under);
    EXPECT_EQ(bar.Shown(c.at, c.paused), c.shown) << c.name;
  }
  ControlBar left;
  left.Moved(10, Control::Seek);
  left.Left();
  EXPECT_FALSE(left.Shown(12.1, false)) << "the pointer left: it hides as after any move";
}

// A pause shows the bar wherever the pointer is, and it stays while the
// show is paused; a change of the sound shows it as a move would. A tap
// still hides it, until the next pause.
TEST(ControlBar, APauseOrAChangeOfTheSoundShowsIt) {
  host::ViewerStatus status;
  ControlBar bar;
  bar.Follow(1, status);
  EXPECT_FALSE(bar.Shown(1, false)) << "the first status is no change";
  status.paused = true;
  bar.Follow(2, status);
  EXPECT_TRUE(bar.Shown(60, true)) << "paused, with the pointer never on the picture";
  bar.Tapped(61, true);
  EXPECT_FALSE(bar.Shown(61.5, true)) << "tapped away";
  bar.Follow(62, status);
  EXPECT_FALSE(bar.Shown(62.5, true)) << "still the same pause";
  status.paused = false;
  bar.Follow(63, status);
  EXPECT_FALSE(bar.Shown(63.5, false));
  status.paused = true;
  bar.Follow(64, status);
  EXPECT_TRUE(bar.Shown(64.5, true)) << "the next pause";
  status.paused = false;
  bar.Follow(65, status);
  EXPECT_FALSE(bar.Shown(66.5, false)) << "playing, it hides in its time";
  for (const auto change : {+[](host::ViewerStatus& s) { s.volume = 90; }, +[](host::ViewerStatus& s) { s.muted = true; },
                            +[](host::ViewerStatus& s) { s.muted = false; }}) {
    change(status);
    bar.Follow(70, status);
    EXPECT_TRUE(bar.Shown(71, false));
    EXPECT_FALSE(bar.Shown(72.1, false));
  }
}

TEST(ControlBar, ATapShowsItAndAnotherHidesIt) {
  ControlBar bar;
  bar.Tapped(1, false);
  EXPECT_TRUE(bar.Shown(1.5, false));
  bar.Tapped(2, false);
  EXPECT_FALSE(bar.Shown(2.1, false));
  bar.Tapped(3, true);
  EXPECT_TRUE(bar.Shown(60, true)) << "while paused it stays";
}

// The requests of one kind, and where they point, in seconds.
std::vector<double> Asked(const host::Requests& requests, host::ViewerAction action) {
  std::vector<double> seconds;
  for (const host::Request& r : requests)
    if (r.action == action) seconds.push_back(machine::ToSeconds(r.target.time));
  return seconds;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

// What a pointer asks for: over the seek bar the frame there, as a
// preview; a press on the seek bar seeks there and drags until the
// release; a press on a control asks for what it does; a finger's tap on
// the picture shows or hides the bar and asks for nothing.
TEST(ControlBar, ThePointerSeeksDragsAndPresses) {
  host::ViewerStatus status;
  status.length = machine::FromSeconds(80);
  status.shown.retrace = 700;
  ControlBar bar;
  host::Requests out;
  bar.PointerMoved(1, {Control::Seek, 0.5}, status, out);
  ExpectNear(Asked(out, host::ViewerAction::Preview), {40});
  EXPECT_EQ(out.size(), 1u) << "hovering asks for the frame there alone";
  EXPECT_EQ(bar.Hover(), 0.5);
  out.clear();
  bar.PointerPressed(1, {Control::Seek, 0.25}, false, status, out);
  bar.PointerMoved(1.1, {Control::Picture, 0.75}, status, out);   // the drag goes on off the bar
  bar.PointerMoved(1.2, {std::nullopt, 1.0}, status, out);        // and off the picture
  bar.PointerReleased(false);
  bar.PointerMoved(1.3, {Control::Picture, 0.1}, status, out);
  ExpectNear(Asked(out, host::ViewerAction::Seek), {20, 60, 80});
  ExpectNear(Asked(out, host::ViewerAction::Preview), {20, 60, 80});
  EXPECT_EQ(out.size(), 6u);
  EXPECT_FALSE(bar.Dragging());
  EXPECT_FALSE(bar.Hover()) << "off the seek bar, no label";

  out.clear();
  for (const Control c : {Control::Play, Control::Loop, Control::Sound, Control::Picture, Control::Bar,
                          Control::Fullscreen, Control::Speed})
    bar.PointerPressed(2, {c, 0}, false, status, out);
  bar.PointerPressed(2, {std::nullopt, 0}, false, status, out);
  ASSERT_EQ(out.size(), 5u) << "the bar between controls, full screen and off the picture ask for nothing";
  EXPECT_EQ(out[0].action, host::ViewerAction::TogglePause);
  EXPECT_EQ(out[1].action, host::ViewerAction::ToggleLoop);
  EXPECT_EQ(out[2].action, host::ViewerAction::ToggleMute);
  EXPECT_EQ(out[3].action, host::ViewerAction::TogglePause);
  EXPECT_EQ(out[4].action, host::ViewerAction::NextSpeed);

  ControlBar touch;
  out.clear();
  touch.PointerPressed(3, {Control::Picture, 0}, true, status, out);
  EXPECT_TRUE(touch.Shown(3.1, false));
  touch.PointerPressed(3.5, {Control::Picture, 0}, true, status, out);
  EXPECT_FALSE(touch.Shown(3.6, false));
  EXPECT_TRUE(out.empty()) << "a tap on the picture does not pause";
  status.length.reset();
  touch.PointerPressed(4, {Control::Picture, 0}, true, status, out);
  EXPECT_EQ(touch.PointerPressed(4.5, {Control::Seek, 0.5}, true, status, out), Control::Seek);
  EXPECT_TRUE(touch.Dragging());
  EXPECT_TRUE(out.empty()) << "no seek and no preview before the show's length is known";
  touch.PointerReleased(true);
  EXPECT_FALSE(touch.Dragging());
}

// The hover asks for each frame it comes to once, a finger's drag as the
// mouse's does, and again once it has left the seek bar and come back.
TEST(ControlBar, ThePreviewIsAskedForOnceAFrame) {
  host::ViewerStatus status;
  status.length = machine::FromSeconds(80);   // 5600 frames: a frame is 1/5600 of the bar
  ControlBar bar;
  host::Requests out;
  for (const double place : {0.5001, 0.50011, 0.50012, 0.5005, 0.5005})
    bar.PointerMoved(1, {Control::Seek, place}, status, out);
  ExpectNear(Asked(out, host::ViewerAction::Preview), {0.5001 * 80, 0.5005 * 80});
  out.clear();
  bar.PointerMoved(1, {Control::Bar, 0.5005}, status, out);
  bar.PointerMoved(1, {Control::Seek, 0.5005}, status, out);
  ExpectNear(Asked(out, host::ViewerAction::Preview), {0.5005 * 80});

  ControlBar touch;
  out.clear();
  touch.PointerPressed(2, {Control::Picture, 0}, true, status, out);   // shows the bar
  touch.PointerPressed(2.1, {Control::Seek, 0.25}, true, status, out);
  touch.PointerMoved(2.2, {Control::Seek, 0.75}, status, out);
  ExpectNear(Asked(out, host::ViewerAction::Preview), {20, 60});
  touch.PointerReleased(true);
  EXPECT_FALSE(touch.Hover()) << "the finger lifted: no preview shows";
}

// A finger touches what it sees: a control of a hidden bar is the picture
// under it, whose tap shows the bar. What it went down on is what it lifts
// off, for the face's own control (full screen). The mouse still finds the
// hidden bar, as the window's does.
TEST(ControlBar, AFingerTouchesWhatItSees) {
  struct Case {
    const char* name;
    bool shown, finger;   // the bar shows before the press; a finger presses
    Control under;
    std::optional<host::ViewerAction> asked;
    Control pressed;      // what the press was on, and a finger lifts off
    bool shownAfter;
  };
  using A = host::ViewerAction;
  for (const Case c : {Case{"hidden, play", false, true, Control::Play, std::nullopt, Control::Picture, true},
                       Case{"hidden, full screen", false, true, Control::Fullscreen, std::nullopt, Control::Picture, true},
                       Case{"shown, play", true, true, Control::Play, A::TogglePause, Control::Play, true},
                       Case{"shown, full screen", true, true, Control::Fullscreen, std::nullopt, Control::Fullscreen, true},
                       Case{"shown, the picture", true, true, Control::Picture, std::nullopt, Control::Picture, false},
                       Case{"hidden, the mouse on play", false, false, Control::Play, A::TogglePause, Control::Play, true}}) {
    host::ViewerStatus status;
    status.length = machine::FromSeconds(80);
    ControlBar bar;
    if (c.shown) bar.Tapped(1, false);
    host::Requests out;
    EXPECT_EQ(bar.PointerPressed(1.5, {c.under, 0}, c.finger, status, out), c.pressed) << c.name;
    ASSERT_EQ(out.size(), c.asked ? 1u : 0u) << c.name;
    if (c.asked) {
      EXPECT_EQ(out[0].action, *c.asked) << c.name;
    }
    EXPECT_EQ(bar.Shown(1.6, false), c.shownAfter) << c.name;
    EXPECT_EQ(bar.PointerReleased(c.finger), c.finger ? std::optional(c.pressed) : std::nullopt) << c.name;
  }
}

// What the bar shows of the status: the texts, the place played, the steps'
// marks (those known) and the label under the pointer, once the length is
// known.
TEST(ControlBar, ShowsTheStatusAndThePlaceUnderThePointer) {
  host::ViewerStatus status;
  status.shown.time = machine::FromSeconds(20);
  status.shown.step = 4;
  status.volume = 70;
  status.loop = true;
  ControlBar bar;
  host::Requests none;
  bar.PointerMoved(1, {Control::Seek, 0.75}, status, none);
  host::BarView v = bar.View(status);
  EXPECT_EQ(v.time, "0:20.0 / -:--.-");
  EXPECT_EQ(v.step, "Particle rain");
  EXPECT_EQ(v.sound, "70%");
  EXPECT_TRUE(v.loop);
  EXPECT_FALSE(v.played || v.hover) << "no place on the seek bar before the length is known";
  status.length = machine::FromSeconds(80);
  status.steps.assign(size_t(TimelineSteps()), -1);
  status.steps[2] = machine::FromSeconds(40);
  v = bar.View(status);
  EXPECT_EQ(v.played, 0.25);
  EXPECT_EQ(v.marks, std::vector<double>{0.5});
  EXPECT_EQ(v.hover, 0.75);
  EXPECT_EQ(v.hoverLabel, "1:00.0 Title waits");
  status.muted = true;
  EXPECT_EQ(bar.View(status).sound, "off");

  // A part that loops, from 20 s to 60 s: frames 1399 and 4199.
  status.loop = false;
  status.rangeStart = 1399;
  v = bar.View(status);
  EXPECT_FALSE(v.loop || v.range) << "its start alone loops nothing";
  EXPECT_NEAR(*v.rangeStart, 0.25, 1e-9);
  status.rangeStart.reset();
  status.range = host::FrameRange{1399, 4199};
  status.speed = host::PlaySpeed::Half;
  v = bar.View(status);
  EXPECT_TRUE(v.loop);
  ASSERT_TRUE(v.range);
  EXPECT_NEAR(v.range->first, 0.25, 1e-9);
  EXPECT_NEAR(v.range->second, 0.75, 1e-9);
  EXPECT_EQ(v.speed, host::PlaySpeed::Half);
}

TEST(SeekBar, MapsItsWidthLinearlyOntoTheShow) {
  const machine::Time length = machine::FromSeconds(75.928571);
  EXPECT_EQ(host::SeekBarTime(0, length), 0);
  EXPECT_EQ(host::SeekBarTime(1, length), length);
  EXPECT_EQ(host::SeekBarTime(-3, length), 0) << "held to the bar's ends";
  EXPECT_EQ(host::SeekBarTime(2, length), length);
  EXPECT_NEAR(machine::ToSeconds(host::SeekBarTime(0.5, length)), 37.964, 0.001);
  EXPECT_NEAR(host::SeekBarPlace(length / 4, length), 0.25, 1e-9);
  EXPECT_EQ(host::SeekBarPlace(5, 0), 0) << "no length, no place";

  host::ViewerStatus status;
  EXPECT_EQ(host::SeekBarLabel(0.5, status), "") << "nothing before the length is known";
  status.length = length;
  status.steps.assign(size_t(TimelineSteps()), -1);
  status.steps[15] = machine::FromSeconds(44.571);   // LandscapeScene
  status.steps[16] = machine::FromSeconds(58.561);
  EXPECT_EQ(host::SeekBarLabel(0.7, status), "0:53.1 Landscape");
  EXPECT_EQ(host::SeekBarLabel(0.1, status), "0:07.5 start") << "before any step known to have begun";
}

// 0:47.25 into the show, in the landscape at 8:12, seed 1234.
host::ViewerStatus InTheLandscape() {
  host::ViewerStatus s;
  s.shown.step = 15;
  s.shown.time = machine::FromSeconds(47.25);
  s.shown.order = 8;
  s.shown.row = 12;
  s.length = machine::FromSeconds(75.93);
  s.seed = 1234;
  return s;
}

TEST(StatusText, NamesTheStepAndTheSeedAndSaysWhatLoopsThePacePausedMutedAndTheSoundLevel) {
  host::ViewerStatus s = InTheLandscape();
  EXPECT_EQ(host::StatusText(s), "Landscape - 0:47.2 / 1:15.9 - 8:12 - seed 1234");
  s.loop = s.paused = true;
  EXPECT_EQ(host::StatusText(s), "Landscape - 0:47.2 / 1:15.9 - 8:12 - seed 1234 - loop - paused");
  s.loop = s.paused = false;
  s.volume = 70;
  s.soundChanged = true;
  EXPECT_EQ(host::StatusText(s), "Landscape - 0:47.2 / 1:15.9 - 8:12 - seed 1234 - sound 70%");
  s.muted = true;
  EXPECT_EQ(host::StatusText(s), "Landscape - 0:47.2 / 1:15.9 - 8:12 - seed 1234 - muted");
  s.soundChanged = false;
  EXPECT_EQ(host::StatusText(s), "Landscape - 0:47.2 / 1:15.9 - 8:12 - seed 1234 - muted")
      << "muted for as long as it lasts";
  s.muted = false;
  EXPECT_EQ(host::StatusText(s), "Landscape - 0:47.2 / 1:15.9 - 8:12 - seed 1234") << "the level only as it changes";
  s.length.reset();
  s.shown.step = -1;
  EXPECT_EQ(host::StatusText(s), "start - 0:47.2 / -:--.- - 8:12 - seed 1234");
  s.shown.step = 15;
  // A part that loops, by the times of its first and last frames, or its
  // start chosen before its end; a pace that is not the show's own.
  s.range = host::FrameRange{2799, 2939};
  s.speed = host::PlaySpeed::Half;
  EXPECT_EQ(host::StatusText(s), "Landscape - 0:47.2 / -:--.- - 8:12 - seed 1234 - loop 0:40.0-0:42.0 - speed 0.5");
  s.range.reset();
  s.rangeStart = 2799;
  s.speed = host::PlaySpeed::Double;
  s.paused = true;
  EXPECT_EQ(host::StatusText(s), "Landscape - 0:47.2 / -:--.- - 8:12 - seed 1234 - loop from 0:40.0 - speed 2 - paused");
}

// The paces in the words of the command line and the address, [ and ]
// staying at the ends, the bar's button going round them slower first.
TEST(PlaySpeed, ReadsWritesAndSteps) {
  using host::PlaySpeed;
  struct Case {
    PlaySpeed speed;
    double factor;
    const char* text;
    PlaySpeed slower, faster, next;
  };
  for (const Case c : {Case{PlaySpeed::Quarter, 0.25, "0.25", PlaySpeed::Quarter, PlaySpeed::Half, PlaySpeed::Double},
                       Case{PlaySpeed::Half, 0.5, "0.5", PlaySpeed::Quarter, PlaySpeed::Normal, PlaySpeed::Quarter},
                       Case{PlaySpeed::Normal, 1, "1", PlaySpeed::Half, PlaySpeed::Double, PlaySpeed::Half},
                       Case{PlaySpeed::Double, 2, "2", PlaySpeed::Normal, PlaySpeed::Double, PlaySpeed::Normal}}) {
    EXPECT_EQ(host::SpeedFactor(c.speed), c.factor);
    EXPECT_STREQ(host::SpeedText(c.speed), c.text);
    EXPECT_EQ(host::ParseSpeed(c.text), c.speed);
    EXPECT_EQ(host::Slower(c.speed), c.slower) << c.text;
    EXPECT_EQ(host::Faster(c.speed), c.faster) << c.text;
    EXPECT_EQ(host::NextSpeed(c.speed), c.next) << c.text;
  }
  EXPECT_EQ(host::ParseSpeed("1/4"), PlaySpeed::Quarter);
  EXPECT_EQ(host::ParseSpeed("1/2"), PlaySpeed::Half);
  for (const char* bad : {"", "3", "0", "-1", "0.50", "1.5", "half", " 1"})
    EXPECT_EQ(host::ParseSpeed(bad), std::nullopt) << bad;
}

// The window's bar over a 960x720 picture: the seek bar is its bottom 8%,
// the buttons above it, the picture elsewhere; a margin of a glyph's width
// at each side, where a press on the seek bar's row goes to its end.
TEST(ControlBarLayout, TheSeekBarIsThePicturesBottomStrip) {
  const host::ControlBarLayout l(960, 720);
  EXPECT_EQ(l.SeekBar().h, 58);
  EXPECT_EQ(l.Top() + l.Height(), 720);
  EXPECT_EQ(l.Margin(), 16);
  struct Case {
    int x, y;
    Control under;
  };
  for (const Case c : {Case{480, 719, Control::Seek}, Case{0, 663, Control::Seek}, Case{959, 700, Control::Seek},
                       Case{480, 300, Control::Picture}, Case{26, 650, Control::Play}, Case{10, 650, Control::Bar},
                       Case{940, 650, Control::Fullscreen}, Case{950, 650, Control::Bar},
                       Case{480, 650, Control::Bar}, Case{-1, 700, Control::Picture},
                       Case{480, 720, Control::Picture}}) {
    EXPECT_EQ(int(l.At(c.x, c.y)), int(c.under)) << c.x << "," << c.y;
  }
  for (const Control c : {Control::Steps, Control::Speed, Control::Loop, Control::Sound})
    EXPECT_EQ(int(l.At(l.Button(c).x + 1, 650)), int(c));
  EXPECT_LE(l.Button(Control::Steps).x + l.Button(Control::Steps).w, l.Button(Control::Speed).x);
  EXPECT_LE(l.Button(Control::Speed).x + l.Button(Control::Speed).w, l.Button(Control::Loop).x);
  EXPECT_DOUBLE_EQ(l.Place(0), 0);
  EXPECT_DOUBLE_EQ(l.Place(16), 0);
  EXPECT_DOUBLE_EQ(l.Place(943), 1);
  EXPECT_DOUBLE_EQ(l.Place(959), 1);
  EXPECT_NEAR(l.Place(480), 0.5, 0.001);
}

// The part that loops lies on the seek bar from its first frame's place to
// its last's, its start alone as a line while its end is still to come; the
// speed button says the pace, dim when it is the show's own.
TEST(ControlBarLayout, DrawsThePartThatLoopsAndThePace) {
  const host::ControlBarLayout l(960, 720);
  host::BarView view;
  view.time = "0:20.0 / 1:20.0";
  view.played = 0.25;
  std::vector<uint32_t> plain, part, start, slow;
  host::DrawControlBar(l, view, plain);
  host::BarView v = view;
  v.range = std::pair(0.5, 0.75);
  host::DrawControlBar(l, v, part);
  v = view;
  v.rangeStart = 0.5;
  host::DrawControlBar(l, v, start);
  v = view;
  v.speed = host::PlaySpeed::Half;
  host::DrawControlBar(l, v, slow);
  const auto columns = [&](const std::vector<uint32_t>& a, const host::Box& b) {
    std::vector<int> changed;
    for (int x = b.x; x < b.x + b.w; ++x)
      for (int y = b.y; y < b.y + b.h; ++y)
        if (a[size_t(y) * size_t(l.Width()) + size_t(x)] != plain[size_t(y) * size_t(l.Width()) + size_t(x)]) {
          changed.push_back(x);
          break;
        }
    return changed;
  };
  const std::vector<int> band = columns(part, l.SeekBar());
  ASSERT_FALSE(band.empty());
  const host::Box& s = l.SeekBar();
  EXPECT_NEAR(band.front(), s.x + 0.5 * (s.w - 1), 1);
  EXPECT_NEAR(band.back(), s.x + 0.75 * (s.w - 1), 1);
  EXPECT_EQ(int(band.size()), band.back() - band.front() + 1) << "one band";
  const std::vector<int> line = columns(start, l.SeekBar());
  ASSERT_FALSE(line.empty());
  EXPECT_LE(line.back() - line.front(), l.Scale() + 1) << "a line";
  EXPECT_FALSE(columns(slow, l.Button(Control::Speed)).empty()) << "\xBDx instead of 1x";
  EXPECT_TRUE(columns(slow, l.SeekBar()).empty());
}

// The bar in the windows people use, from a phone's width to full HD: its
// glyphs blown up by whole pixels and never under 8 of the display's points
// tall, its controls clear of the picture's sides and of each other.
TEST(ControlBarLayout, FitsEveryWindowWithItsGlyphsEightPointsTallOrMore) {
  struct Case {
    int w, h, pixelsAPoint, scale;
  };
  for (const Case c : {Case{390, 292, 1, 1}, Case{320, 240, 1, 1}, Case{640, 480, 1, 1}, Case{960, 720, 1, 2},
                       Case{1440, 1080, 1, 3}, Case{780, 585, 2, 2}, Case{1170, 877, 3, 3}, Case{2880, 2160, 2, 6}}) {
    const host::ControlBarLayout l(c.w, c.h, c.pixelsAPoint);
    const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(l.Scale(), c.scale) << size;
    EXPECT_GE(8 * l.Scale(), 8 * c.pixelsAPoint) << size;
    EXPECT_GT(l.Margin(), 0) << size;
    int right = l.Margin();
    for (const Control b :
         {Control::Play, Control::Steps, Control::Speed, Control::Loop, Control::Sound, Control::Fullscreen}) {
      const host::Box& box = l.Button(b);
      if (b != Control::Steps) {
        EXPECT_GE(box.x, right) << size << ": control " << int(b);
      }
      right = box.x + box.w;
    }
    EXPECT_LE(right, c.w - l.Margin()) << size;
    EXPECT_GE(l.SeekBar().x, l.Margin()) << size;
    EXPECT_LE(l.SeekBar().x + l.SeekBar().w, c.w - l.Margin()) << size;
  }
}

// The bar's row, drawn: the step's title in whole words in the room left
// beside the time, and nothing of a word that does not fit whole.
TEST(ControlBarLayout, ShowsTheStepsTitleInWholeWords) {
  host::BarView view;
  view.time = "0:58.6 / 1:15.9";
  view.step = "Object over the picture";
  view.sound = "100%";
  const auto inked = [&](int w) {
    const host::ControlBarLayout l(w, w * 3 / 4);
    std::vector<uint32_t> argb;
    host::DrawControlBar(l, view, argb);
    // The glyph columns lit on the row of the controls, between the time and the list's button.
    const int k = l.Scale(), y = l.Button(Control::Play).y + 2 * k;
    const int from = l.Button(Control::Play).x + l.Button(Control::Play).w + 17 * 8 * k;
    int columns = 0;
    for (int x = from; x < l.Button(Control::Steps).x; x += 8 * k) {
      bool lit = false;
      for (int dy = 0; dy < 8 * k && !lit; ++dy)
        for (int dx = 0; dx < 8 * k && !lit; ++dx)
          lit = argb[size_t(y + dy) * size_t(w) + size_t(x + dx)] == 0xFFFFFFFF;
      columns = lit ? (x - from) / (8 * k) + 1 : columns;
    }
    return columns;
  };
  EXPECT_EQ(inked(960), 18) << "\"Object over the...\", the glyphs twice as large";
  EXPECT_EQ(inked(640), 23) << "the whole title";
  EXPECT_EQ(inked(390), 9) << "\"Object...\"";
  EXPECT_EQ(inked(320), 0) << "no room for a word and its dots";
}

// The channels' toggles, while the rows show or a channel is muted: 1 to 4
// in order between loop and the sound, clear of each other and of the time,
// each asking to mute its channel; where they would run into the time, none.
TEST(ControlBarLayout, TheChannelsTogglesSitBeforeTheSoundWhereThereIsRoom) {
  host::BarView view;
  EXPECT_FALSE(host::ChannelsOnBar(view));
  view.channelsMuted = 0b0100;
  EXPECT_TRUE(host::ChannelsOnBar(view)) << "a channel muted";
  view.channelsMuted = 0;
  view.rows = true;
  EXPECT_TRUE(host::ChannelsOnBar(view)) << "the rows shown";

  const Control order[] = {Control::Steps,    Control::Speed,    Control::Rows,     Control::Loop,    Control::Channel1,
                           Control::Channel2, Control::Channel3, Control::Channel4, Control::Sound};
  struct Case {
    int w, h;
    bool toggles;
  };
  for (const Case c : {Case{960, 720, true}, Case{640, 480, true}, Case{390, 292, true}, Case{320, 240, false}}) {
    const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
    const host::ControlBarLayout l(c.w, c.h, 1, true);
    const int k = l.Scale();
    const int timeEnd = l.Button(Control::Play).x + l.Button(Control::Play).w + 15 * 8 * k;
    if (!c.toggles) {
      for (const Control t : {Control::Channel1, Control::Channel4}) EXPECT_EQ(l.Button(t).w, 0) << size;
      EXPECT_EQ(l.Button(Control::Loop).x, host::ControlBarLayout(c.w, c.h).Button(Control::Loop).x) << size;
      continue;
    }
    EXPECT_GE(l.Button(Control::Steps).x, timeEnd) << size << ": clear of the time";
    for (size_t i = 1; i < std::size(order); ++i)
      EXPECT_EQ(l.Button(order[i]).x, l.Button(order[i - 1]).x + l.Button(order[i - 1]).w) << size << ", " << i;
    const int y = l.Top() + l.Button(Control::Channel1).y + 1;
    for (int ch = 0; ch < 4; ++ch) {
      const Control toggle = Control(int(Control::Channel1) + ch);
      EXPECT_EQ(l.At(l.Button(toggle).x + 1, y), toggle) << size;
      EXPECT_EQ(host::ControlAction(toggle), host::ViewerAction(int(host::ViewerAction::MuteChannel1) + ch));
    }
    EXPECT_EQ(host::ControlBarLayout(c.w, c.h).Button(Control::Channel1).w, 0) << size << ": none without them";
  }
}

// The channels left out come after the seed, before the loop, the pause and
// the sound's mute.
TEST(StatusText, NamesTheChannelsMutedAfterTheSeed) {
  host::ViewerStatus s = InTheLandscape();
  s.channelsMuted = 0b1010;
  EXPECT_EQ(host::StatusText(s), "Landscape - 0:47.2 / 1:15.9 - 8:12 - seed 1234 - muted 2,4");
  s.loop = s.paused = s.muted = true;
  s.channelsMuted = 0b0001;
  EXPECT_EQ(host::StatusText(s), "Landscape - 0:47.2 / 1:15.9 - 8:12 - seed 1234 - muted 1 - loop - paused - muted");
}

}  // namespace
