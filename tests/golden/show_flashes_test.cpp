// The flashes of a --seed 1 run, counted frame by frame as a capture writes
// the frames, against what the README says of them: the most flashes in any
// second, general and red, where that second is, and where the seconds that
// hold more than three are. A change to the show that changes its flashes
// fails here until the README and the page's start notice say so, in the
// words of FlashSentence.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/intro.h"
#include "host/controller/show_survey.h"
#include "host/controller/clock_text.h"
#include "host/controller/viewer_status.h"
#include "host/picture/frame.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "tests/support/files.h"
#include "tools/flash/flash_check.h"

namespace {

class Counter final : public machine::Host {
 public:
  void ShowFrame(uint64_t retrace, machine::Time, const uint8_t* pixels, const machine::Palette& dac) override {
    if (retrace != uint64_t(check.frames)) missed = true;   // a second is 70 frames in a row
    host::FrameToRgb24(pixels, dac, rgb_.data());
    flash::AddFrame(check, rgb_.data());
  }
  bool Console(std::string_view) override { return true; }

  flash::FlashCheck check = flash::StartCheck(host::FrameWidth, host::FrameHeight);
  bool missed = false;

 private:
  std::vector<uint8_t> rgb_ = std::vector<uint8_t>(host::FramePixels * 3);
};

// When a frame begins to be shown, m:ss.t.
std::string FrameTime(int64_t frame) {
  return host::ClockText(machine::RetraceEnd(uint64_t(frame)));
}

// "9 general flashes (the second from 0:08.9, OpeningScene)", "no red flash".
std::string Most(const flash::Tally& t, const std::string& kind, const host::ShowMap& map) {
  if (t.most == 0) return "no " + kind + " flash";
  const int64_t from = std::max<int64_t>(0, t.mostEnds - (flash::FramesPerSecond - 1));
  return std::to_string(t.most) + " " + kind + (t.most == 1 ? " flash" : " flashes") + " (the second from " +
         FrameTime(from) + ", " + host::StepLabel(map.StepOfFrame(uint64_t(t.mostEnds))) + ")";
}

// "seconds with more than three general flashes run from 0:06.9 to 0:15.5"
std::string Over(const flash::Tally& t, const std::string& kind) {
  return "seconds with more than three " + kind + " flashes run from " + FrameTime(t.overFrom) + " to " +
         FrameTime(t.overTo + 1);
}

// What the README (and the page's start notice) say of the show's flashes.
std::string FlashSentence(const flash::Report& r, const host::ShowMap& map) {
  std::string s = "Counted as WCAG 2.3.1 counts them, the most flashes in any one second are " +
                  Most(r.general, "general", map) + " and " + Most(r.red, "red", map) + "; ";
  if (flash::Passes(r)) return s + "no second holds more than three.";
  std::vector<std::string> over;
  if (r.general.most > flash::MostFlashesAllowed) over.push_back(Over(r.general, "general"));
  if (r.red.most > flash::MostFlashesAllowed) over.push_back(Over(r.red, "red"));
  return s + over[0] + (over.size() > 1 ? " and " + over[1] : "") + ".";
}

// The README wraps its lines anywhere: one space for every run of them.
std::string Unwrapped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

}  // namespace

TEST(ShowFlashes, AreWhatTheReadmeSays) {
  host::Session session;
  session.seed = 1;
  const host::Survey survey = host::SurveyShow(session, std::nullopt);
  ASSERT_EQ(survey.code, 0);

  Counter counter;
  machine::PowerOn(session.Machine(), &counter);
  EXPECT_EQ(IntroMain(), 0);
  machine::SetHost(nullptr);
  ASSERT_FALSE(counter.missed) << "a frame of the run was not shown";
  ASSERT_EQ(uint64_t(counter.check.frames), survey.map.LastFrame().value() + 1);

  const flash::Report report = flash::Result(counter.check);
  const std::string sentence = FlashSentence(report, survey.map);
  EXPECT_NE(Unwrapped(testsupport::ReadText(README_FILE)).find(sentence), std::string::npos)
      << "the README should say: " << sentence;
  // The page's start notice says the same, with a warning before it where
  // a second holds too many.
  const std::string notice = Unwrapped(testsupport::ReadText(PAGE_FILE));
  EXPECT_NE(notice.find(sentence), std::string::npos) << "the page's start notice should say: " << sentence;
  EXPECT_EQ(notice.find("<strong>Flashing light.</strong> " + sentence) != std::string::npos, !flash::Passes(report))
      << "the warning goes before the sentence only where a second holds more than three flashes";
}
