// What a viewer studies the show with, over the real show on a play clock
// that runs as fast as the test: previews of the frame at a place, made
// off screen while the show goes on exactly as the straight run; parts
// that loop (--from A --until B --loop, a step, a start and an end chosen
// with a key), each starting over on its first frame with its sound; and
// the pace, the frames the straight run's at another rate and the sound the
// card's at tape pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "driver/timeline.h"
#include "host/controller/run_controller.h"
#include "host/controller/tape_speed.h"
#include "tests/host/viewer_recorder.h"

namespace {

using host::FrameRange;
using host::PlaySpeed;
using host::PreviewOf;
using host::RunController;
using host::ShowTarget;
using host::StepIndex;
using host::ViewerAction;
using viewertest::ExpectAsStraight;
using viewertest::Recorder;
using viewertest::Session;
using viewertest::Straight;

uint64_t FrameAt(double seconds) { return host::FirstFrameAtOrAfter(machine::FromSeconds(seconds)); }

// --- Previews ----------------------------------------------------------------

// Five places all over the show, one before the first keyframe (from
// power-on), the others from keyframes at steps' beginnings and inside
// them: each preview is the straight run's frame there, given at the look
// after it was asked for, and the show goes on as the straight run does,
// every frame and sample of it, with no seek.
TEST(Preview, IsTheFrameThereWhileTheShowGoesOnAsTheStraightRun) {
  const double places[] = {0.3, 17.5, 44.9, 60.2, 75.0};
  Recorder r;
  RunController controller(Session(), r, r, nullptr, r.Console());
  r.afterFrame = [&](Recorder& rec) {
    const uint64_t retrace = rec.Last().retrace;
    if (retrace % 100 == 0 && retrace >= 100 && retrace <= 500)
      rec.Ask(PreviewOf(ShowTarget::Seconds(places[retrace / 100 - 1])));
  };
  EXPECT_EQ(controller.Run(), 0);
  ExpectAsStraight(r, 0, 5315);
  EXPECT_EQ(r.jumps, 0);
  EXPECT_EQ(r.status.landings, 0u);
  EXPECT_EQ(r.console, Straight().console);
  ASSERT_EQ(r.previews.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const viewertest::Previewed& p = r.previews[i];
    const viewertest::Seen& want = Straight().frames[FrameAt(places[i])];
    SCOPED_TRACE("a preview at " + std::to_string(places[i]) + " s");
    EXPECT_EQ(p.info.retrace, want.info.retrace);
    EXPECT_EQ(p.hash, want.hash);
    EXPECT_EQ(p.info.step, want.info.step);
    EXPECT_EQ(p.info.order, want.info.order);
    EXPECT_EQ(p.info.row, want.info.row);
    EXPECT_EQ(p.afterFrames, 100 * (i + 1) + 1) << "made before the next frame";
  }
}

// Several places asked for together give the last one's; while the show
// stands, previews made are a frame's time apart however often the face
// looks, and one kept is given at once. Paused, nothing else is shown.
TEST(Preview, IsMadeAtMostOnceAFrameAndKept) {
  Recorder r;
  r.napCap = 0.002;   // the face looks every 2 ms
  RunController controller(Session(), r, r);
  size_t naps = 0, noted = 0;
  std::vector<double> givenAt;    // wall seconds of the look that gave each preview
  std::vector<size_t> givenNap;   // and the nap it came before
  r.afterFrame = [](Recorder& rec) {
    if (rec.Last().retrace != 1000) return;
    for (const double s : {10.0, 20.0, 30.0}) rec.Ask(PreviewOf(ShowTarget::Seconds(s)));
    rec.Ask(ViewerAction::TogglePause);
  };
  r.whilePaused = [&](Recorder& rec) {
    for (; noted < rec.previews.size(); ++noted) {
      givenAt.push_back(rec.WallSeconds());
      givenNap.push_back(naps);
    }
    ++naps;
    if (naps < 100)
      rec.Ask(PreviewOf(ShowTarget::Seconds(31 + 0.1 * double(naps))));   // a new place at every look
    else if (naps == 100)
      rec.Ask(PreviewOf(ShowTarget::Seconds(30)));   // kept since the first
    else if (naps == 102)
      rec.Quit();
  };
  controller.Run();
  ASSERT_GE(r.previews.size(), 3u);
  EXPECT_EQ(r.previews[0].info.retrace, FrameAt(30)) << "the last of those asked together";
  for (size_t i = 1; i + 1 < givenAt.size(); ++i)
    EXPECT_GE(givenAt[i] - givenAt[i - 1], 1 / 70.0 - 1e-9) << "preview " << i << " came too soon after the one before";
  EXPECT_GE(r.previews.size(), size_t(99 * 0.002 * 70) - 1);
  EXPECT_LT(r.previews.size(), 50u) << "not one for every look";
  EXPECT_EQ(r.previews.back().info.retrace, FrameAt(30)) << "the kept one";
  EXPECT_EQ(givenNap.back(), 100u) << "given at the look after it was asked for";
  EXPECT_EQ(r.previews.back().hash, r.previews[0].hash);
  for (const viewertest::Previewed& p : r.previews)
    EXPECT_EQ(p.hash, Straight().frames[p.info.retrace].hash) << "frame " << p.info.retrace;
  EXPECT_EQ(r.frames.size(), 1001u) << "paused, no other frame is shown";
  EXPECT_EQ(r.jumps, 0);
}

// A drag seeks where it points and asks for the frame there too: that is
// the frame landed on, given as it is shown.
TEST(Preview, OfTheFrameLandedOnIsThatFrame) {
  Recorder r;
  RunController controller(Session(), r, r);
  r.afterFrame = [&](Recorder& rec) {
    if (rec.jumps == 0 && rec.Last().retrace == 200) {
      rec.Ask(host::SeekTo(ShowTarget::Seconds(50)));
      rec.Ask(PreviewOf(ShowTarget::Seconds(50)));
    }
    if (rec.jumps == 1) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(r.previews.size(), 1u);
  EXPECT_EQ(r.previews[0].info.retrace, FrameAt(50));
  EXPECT_EQ(r.previews[0].afterFrames, r.frames.size()) << "with the frame landed on";
  EXPECT_EQ(r.previews[0].hash, r.frames.back().hash);
  EXPECT_EQ(r.previews[0].hash, Straight().frames[FrameAt(50)].hash);
}

// --- Parts that loop -----------------------------------------------------------

// Where the recording starts over: the indexes of the frames that follow a
// later one.
std::vector<size_t> Wraps(const Recorder& r) {
  std::vector<size_t> at;
  for (size_t i = 1; i < r.frames.size(); ++i)
    if (r.frames[i].info.retrace < r.frames[i - 1].info.retrace) at.push_back(i);
  return at;
}

// The part's last frame and its sound, then its first with its own: the
// straight run's, and on the clock one frame after the other. The show's
// last frame has silence under it, as the show ends as it is shown.
void ExpectWrapsAsStraight(const Recorder& r, const FrameRange& range, const std::vector<size_t>& wraps) {
  const Recorder& s = Straight();
  const size_t part = range.last - range.first + 1;
  for (const size_t i : wraps) {
    SCOPED_TRACE("the wrap at recorded frame " + std::to_string(i));
    ASSERT_EQ(r.frames[i - 1].info.retrace, range.last);
    for (size_t j = 0; j < part && i + j < r.frames.size(); ++j) {
      ASSERT_EQ(r.frames[i + j].info.retrace, range.first + j);
      ASSERT_EQ(r.frames[i + j].hash, s.frames[range.first + j].hash) << "frame " << range.first + j;
    }
    EXPECT_NEAR(r.frames[i].wall - r.frames[i - 1].wall, 1 / 70.0, 1e-3) << "no gap, no jump";
    // The sound: the last frame's, then the first frame's on.
    const size_t last = r.frames[i - 1].samplesBefore;
    const bool end = range.last + 1 == s.frames.size();
    const size_t lastSpan = end ? 630 : s.frames[range.last + 1].samplesBefore - s.frames[range.last].samplesBefore;
    ASSERT_LE(2 * (last + lastSpan), r.sound.size());
    if (end) {
      EXPECT_TRUE(std::all_of(r.sound.begin() + long(2 * last), r.sound.begin() + long(2 * (last + lastSpan)),
                              [](int16_t v) { return v == 0; }));
    } else {
      EXPECT_EQ(0, std::memcmp(r.sound.data() + 2 * last, s.sound.data() + 2 * s.frames[range.last].samplesBefore,
                               2 * lastSpan * sizeof(int16_t)));
    }
    const size_t from = last + lastSpan, straightFrom = s.frames[range.first].samplesBefore;
    const size_t n = std::min(r.sound.size() / 2 - from, s.frames[range.last].samplesBefore - straightFrom);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(0, std::memcmp(r.sound.data() + 2 * from, s.sound.data() + 2 * straightFrom, 2 * n * sizeof(int16_t)));
  }
}

// --from 40 --until 42 --loop, for 10 s: only the frames from 40 s to
// 42 s, and after each wrap the first of them, exactly, with its sound.
TEST(Loop, FromATimeUntilAnotherPlaysThatPartAgainAndAgain) {
  Recorder r;
  host::Session session = Session(42);
  session.from = ShowTarget::Seconds(40);
  session.loop = true;
  RunController controller(session, r, r, nullptr, r.Console());
  r.afterFrame = [&](Recorder& rec) {
    if (rec.WallSeconds() >= 10) rec.Quit();
  };
  EXPECT_EQ(controller.Run(), 0);
  const FrameRange range{2799, 2939};   // displayed at 40.0 s and at 42.0 s
  EXPECT_EQ(r.status.range, range);
  ASSERT_GE(r.frames.size(), 690u);
  for (const viewertest::Seen& f : r.frames)
    ASSERT_TRUE(f.info.retrace >= range.first && f.info.retrace <= range.last) << "frame " << f.info.retrace;
  EXPECT_EQ(r.frames.front().info.retrace, range.first);
  const std::vector<size_t> wraps = Wraps(r);
  EXPECT_EQ(wraps.size(), (r.frames.size() - 1) / 141);
  ExpectWrapsAsStraight(r, range, wraps);
  EXPECT_EQ(r.jumps, 1) << "the start alone: a part starting over follows on, it does not jump";
  EXPECT_EQ(r.console, "") << "the show never got to its end";
  EXPECT_FALSE(r.status.loop) << "the part loops, not the whole show";
}

// A script: at a recorded frame, by its retrace and the number of times
// the show has gone back (a wrap or a seek) so far, what is asked.
struct Cue {
  uint64_t retrace;
  size_t backs;
  std::vector<host::Request> asked;
};

struct LoopCase {
  const char* name;
  std::vector<Cue> script;            // the last asks to quit
  FrameRange range;                   // what loops
  size_t wraps;                       // how often it starts over
  std::optional<FrameRange> after;    // what loops at the end
  bool wholeShow;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class Looping : public ::testing::TestWithParam<LoopCase> {};

TEST_P(Looping, StartsOverOnThePartsFirstFrameWithItsSound) {
  const LoopCase& c = GetParam();
  Recorder r;
  RunController controller(Session(), r, r);
  viewertest::Landings landings;
  size_t next = 0;
  r.afterFrame = [&](Recorder& rec) {
    landings.Note(rec);
    const Cue& cue = c.script[std::min(next, c.script.size() - 1)];
    if (next < c.script.size() && cue.retrace == rec.Last().retrace && cue.backs == Wraps(rec).size()) {
      for (const host::Request& q : cue.asked) rec.Ask(q);
      ++next;
    }
  };
  controller.Run();
  ASSERT_EQ(next, c.script.size()) << "the script ran to its end";
  std::vector<size_t> wraps;
  for (const size_t i : Wraps(r))
    if (std::find(landings.at.begin(), landings.at.end(), i) == landings.at.end()) wraps.push_back(i);
  EXPECT_EQ(wraps.size(), c.wraps);
  ExpectWrapsAsStraight(r, c.range, wraps);
  for (const viewertest::Seen& f : r.frames) ASSERT_EQ(f.hash, Straight().frames[f.info.retrace].hash);
  EXPECT_EQ(r.status.range, c.after);
  EXPECT_EQ(r.status.loop, c.wholeShow);
}

const host::Request Mark = host::Asked(ViewerAction::LoopMark), StepLoop = host::Asked(ViewerAction::LoopStep),
                    L = host::Asked(ViewerAction::ToggleLoop), Quit = host::Asked(ViewerAction::Quit);

INSTANTIATE_TEST_SUITE_P(
    Keys, Looping,
    ::testing::Values(
        // Shift+L at 1000 and at 1100, and a third time in the third pass:
        // the show plays on past the part.
        LoopCase{"AStartThenAnEnd",
                 {{1000, 0, {Mark}}, {1100, 0, {Mark}}, {1050, 2, {Mark}}, {1200, 2, {Quit}}},
                 {1000, 1100}, 2, std::nullopt, false},
        // The end first, at 1100; a seek back, and the start at 1050.
        LoopCase{"AnEndThenAStart",
                 {{1100, 0, {Mark}}, {1150, 0, {host::SeekTo(ShowTarget::Frame(1040))}}, {1050, 1, {Mark}},
                  {1080, 4, {Quit}}},
                 {1050, 1100}, 3, FrameRange{1050, 1100}, false},
        // Alt+L in the bouncing bars loops their step, from its first frame to
        // the frame before the wireframe scene; Alt+L again ends the loop,
        // and the show goes on into the next step.
        LoopCase{"TheStepShown", {{2500, 0, {StepLoop}}, {2500, 2, {StepLoop}}, {2700, 2, {Quit}}},
                 {2427, 2573}, 2, std::nullopt, false},
        // L ends a part's loop and loops nothing; L again the whole show.
        LoopCase{"LEndsItThenLoopsTheShow",
                 {{2500, 0, {StepLoop}}, {2450, 1, {L}}, {2460, 1, {L}}, {2700, 1, {Quit}}},
                 {2427, 2573}, 1, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A seek beyond the part goes to its first frame, as a seek does; a part
// that ends with the show starts over after the closing, following on.
TEST(Loop, ASeekBeyondThePartOrTheShowsEndStartsItOver) {
  Recorder r;
  RunController controller(Session(), r, r, nullptr, r.Console());
  const uint64_t parade = 4634, last = 5314;
  int passes = 0;
  r.afterFrame = [&](Recorder& rec) {
    const uint64_t retrace = rec.Last().retrace;
    if (rec.jumps == 0 && retrace == 2500) {
      rec.Ask(ViewerAction::LoopStep);
      rec.Ask(host::SeekTo(ShowTarget::Seconds(60)));
    }
    if (rec.jumps == 1 && retrace == 2500) {
      rec.Ask(ViewerAction::LoopStep);   // the bars' loop ends
      rec.Ask(host::SeekTo(ShowTarget::Frame(5000)));
    }
    if (rec.jumps == 2 && passes == 0 && retrace == 5000) rec.Ask(ViewerAction::LoopStep);
    if (retrace == parade) ++passes;
    if (passes == 2 && retrace == parade + 10) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(r.jumps, 2);
  const std::vector<size_t> wraps = Wraps(r);
  ASSERT_EQ(wraps.size(), 3u);
  EXPECT_EQ(r.frames[wraps[0]].info.retrace, 2427u) << "a seek beyond the bars lands on their first frame";
  EXPECT_EQ(r.frames[wraps[0]].hash, Straight().frames[2427].hash);
  EXPECT_EQ(r.frames[wraps.back() - 1].info.retrace, last);
  EXPECT_EQ(r.frames[wraps.back()].info.retrace, parade) << "after the show's last frame, the parade's first";
  ExpectWrapsAsStraight(r, FrameRange{parade, last}, {wraps.back()});
  EXPECT_EQ(r.console, Straight().console) << "the closing lines come once, when the run ends";
}

// The show runs ahead of the picture: a loop that ends as the part's last
// frames are shown, after the machine has started the part over, goes on
// from the frame after the one shown, past the part's end.
TEST(Loop, EndedAsThePartStartsOverAheadItGoesOnFromTheFrameShown) {
  Recorder r;
  r.lead = 0.1;   // some seven frames
  RunController controller(Session(), r, r);
  uint64_t endedAt = 0;
  r.afterFrame = [&](Recorder& rec) {
    const uint64_t retrace = rec.Last().retrace;
    if (rec.jumps == 0 && retrace == 1000) rec.Ask(ViewerAction::LoopStep);   // the opening: 31 to 1174
    if (rec.jumps == 0 && endedAt == 0 && retrace == 1170) {
      endedAt = retrace;
      rec.Ask(ViewerAction::ToggleLoop);
    }
    if (retrace == 1250) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(endedAt, 1170u);
  EXPECT_EQ(r.jumps, 1);
  const auto after = std::find_if(r.frames.begin(), r.frames.end(), [](const viewertest::Seen& f) { return f.info.retrace == 1170; });
  ASSERT_NE(after, r.frames.end());
  for (auto f = after + 1; f != r.frames.end(); ++f) {
    EXPECT_EQ(f->info.retrace, (f - 1)->info.retrace + 1) << "on from the frame shown, never back to the part's start";
    EXPECT_EQ(f->hash, Straight().frames[f->info.retrace].hash);
  }
  EXPECT_GE(r.frames.back().info.retrace, 1250u);
}

// A session played again keeps the part its viewer looped: it starts on
// its first frame and loops it.
TEST(Loop, ASessionsPartLoopsFromTheStart) {
  Recorder r;
  host::Session session = Session();
  session.range = FrameRange{1000, 1100};
  session.from = ShowTarget::Frame(1000);
  RunController controller(session, r, r);
  r.afterFrame = [](Recorder& rec) {
    if (Wraps(rec).size() == 2 && rec.Last().retrace == 1010) rec.Quit();
  };
  controller.Run();
  EXPECT_EQ(r.frames.front().info.retrace, 1000u);
  ExpectWrapsAsStraight(r, FrameRange{1000, 1100}, Wraps(r));
  EXPECT_EQ(r.status.range, (FrameRange{1000, 1100}));
}

// While a part loops, a frame on from its last is its first, and a seek
// beyond it lands there too: nothing after the part is shown.
TEST(Loop, AFrameOnFromThePartsLastIsItsFirst) {
  Recorder r;
  RunController controller(Session(), r, r);
  r.afterFrame = [](Recorder& rec) {
    if (rec.jumps == 0 && rec.Last().retrace == 2500) rec.Ask(ViewerAction::LoopStep);
    if (rec.jumps == 0 && rec.Last().retrace == 2573) rec.Ask(ViewerAction::FrameForward);
  };
  r.whilePaused = [](Recorder& rec) {
    if (rec.pausedNaps == 3) rec.Ask(host::SeekTo(ShowTarget::Frame(2574)));
    if (rec.pausedNaps == 6) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(r.jumps, 2);
  ASSERT_GE(r.frames.size(), 2u);
  for (const viewertest::Seen& f : r.frames) EXPECT_LE(f.info.retrace, 2573u);
  EXPECT_EQ(r.frames[r.frames.size() - 2].info.retrace, 2427u);
  EXPECT_EQ(r.frames.back().info.retrace, 2427u);
  EXPECT_EQ(r.frames.back().hash, Straight().frames[2427].hash);
}

// --- The pace ------------------------------------------------------------------

// Mono, centred: the left and right channels summed.
std::vector<double> Mono(const std::vector<int16_t>& stereo, size_t from, size_t frames) {
  std::vector<double> out(frames);
  for (size_t i = 0; i < frames; ++i) out[i] = double(stereo[2 * (from + i)]) + stereo[2 * (from + i) + 1];
  return out;
}

// The frequency bin with the most power, through a Hann window; n is a
// power of two.
size_t PeakBin(std::vector<double> x) {
  const size_t n = x.size();
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) a[i] = x[i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n)));
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  size_t best = 1;
  for (size_t k = 1; k < n / 2; ++k)
    if (std::norm(a[k]) > std::norm(a[best])) best = k;
  return best;
}

// At half the pace: 35 frames a second of the play clock, each the straight
// run's, and the card's sound stretched to twice its length, every other
// sample the card's own: its loudest frequency an octave lower.
TEST(Pace, AtHalfTheShowsFramesComeAtHalfTheRateAndItsSoundAnOctaveLower) {
  Recorder r;
  host::TapeSpeed tape(r);
  host::Session session = Session();
  session.speed = PlaySpeed::Half;
  RunController controller(session, r, tape);
  r.afterFrame = [](Recorder& rec) {
    if (rec.Last().retrace == 1500) rec.Quit();
  };
  controller.Run();
  const Recorder& s = Straight();
  ASSERT_EQ(r.frames.size(), 1501u);
  for (const viewertest::Seen& f : r.frames) ASSERT_EQ(f.hash, s.frames[f.info.retrace].hash) << f.info.retrace;
  const double rate = 1000 / (r.frames[1400].wall - r.frames[400].wall);
  EXPECT_NEAR(rate, 35, 3.5);
  EXPECT_EQ(r.status.speed, PlaySpeed::Half);

  const size_t heard = s.frames[1400].samplesBefore;
  ASSERT_GE(r.sound.size(), 4 * heard);
  for (size_t i = 0; i < heard; ++i) {
    ASSERT_EQ(r.sound[4 * i + 2], s.sound[2 * i]) << "sample " << i;
    ASSERT_EQ(r.sound[4 * i + 3], s.sound[2 * i + 1]) << "sample " << i;
  }
  // 0.37 s from 20 s on, in the particle rain: the peak's bin at 1x of a
  // transform of that length is the peak's bin at 1/2 of one twice as long.
  const size_t from = s.frames[FrameAt(20)].samplesBefore, n = 16384;
  const size_t normal = PeakBin(Mono(s.sound, from, n)), half = PeakBin(Mono(r.sound, 2 * from, 2 * n));
  EXPECT_GT(normal, 10u) << "a tone, not a hum";
  EXPECT_NEAR(double(half), double(normal), 1) << "bin " << normal << " of 44100 / " << n << " Hz";
}

// [ twice is a quarter, ] a half, Backspace the show's own pace, each from
// the frame it was asked at; the speed button goes round them. The frames
// stay the straight run's, one after the other, with no seek.
TEST(Pace, TheKeysChangeItFromTheFrameOn) {
  Recorder r;
  host::TapeSpeed tape(r);
  RunController controller(Session(), r, tape);
  r.afterFrame = [](Recorder& rec) {
    switch (rec.Last().retrace) {
      case 200: rec.Ask(ViewerAction::Slower), rec.Ask(ViewerAction::Slower); break;
      case 300: rec.Ask(ViewerAction::Faster); break;
      case 400: rec.Ask(ViewerAction::NormalSpeed); break;
      case 500: rec.Ask(ViewerAction::NextSpeed); break;
      case 600: rec.Ask(ViewerAction::NextSpeed), rec.Ask(ViewerAction::NextSpeed); break;
      case 700: rec.Quit(); break;
    }
  };
  controller.Run();
  ASSERT_EQ(r.frames.size(), 701u);
  ExpectAsStraight(r, 0, 201);
  for (const viewertest::Seen& f : r.frames) ASSERT_EQ(f.hash, Straight().frames[f.info.retrace].hash);
  const auto frameTime = [&](uint64_t from) { return (r.frames[from + 90].wall - r.frames[from + 10].wall) / 80; };
  EXPECT_NEAR(frameTime(100), 1 / 70.0, 1e-4);
  EXPECT_NEAR(frameTime(200), 4 / 70.0, 1e-4) << "a quarter";
  EXPECT_NEAR(frameTime(300), 2 / 70.0, 1e-4) << "a half";
  EXPECT_NEAR(frameTime(400), 1 / 70.0, 1e-4) << "its own";
  EXPECT_NEAR(frameTime(500), 2 / 70.0, 1e-4) << "the button: a half";
  EXPECT_NEAR(frameTime(600), 1 / 140.0, 1e-4) << "and on, past a quarter, to twice";
  EXPECT_EQ(r.status.speed, PlaySpeed::Double);
  EXPECT_EQ(r.jumps, 0);
}

// A run off the clock (a capture) keeps the show's own pace and sound.
TEST(Pace, OffTheClockItIsTheShowsOwn) {
  Recorder r(false);
  host::TapeSpeed tape(r);
  host::Session session = Session(10);
  session.speed = PlaySpeed::Quarter;
  RunController controller(session, r, tape);
  EXPECT_EQ(controller.Run(), 0);
  EXPECT_EQ(r.status.speed, PlaySpeed::Normal);
  ExpectAsStraight(r, 0, r.frames.size());
  EXPECT_EQ(r.sound.size(), 2u * 441000) << "10 s of it, as the card made it";
}

}  // namespace
