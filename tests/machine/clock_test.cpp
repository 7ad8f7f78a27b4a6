/*
 * Runs the machine's clock against a host that records what it is given. Each test moves the clock
 * with AdvanceTo, a wait or port work, then looks at what arrived at the retrace ends passed on
 * the way: frames, keystrokes, requests for sound. The other subject is how a show ends: by a set
 * time, by the host or by a stop request, each surfacing as EarlyEnd, after which closing work
 * must run without a second throw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/clock.h"
#include "machine/errors.h"
#include "machine/interrupts.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"

using namespace machine;

namespace {

struct RecordingHost final : Host {
  std::vector<std::pair<uint64_t, Time>> frames;
  std::vector<uint8_t> firstPixel;
  std::vector<uint16_t> keysToGive;
  bool endAfterNext = false;
  void ShowFrame(uint64_t n, Time t, const uint8_t* pixels, const Palette&) override {
    frames.emplace_back(n, t);
    firstPixel.push_back(pixels[0]);
  }
  bool Poll(std::vector<uint16_t>& keys) override {
    keys = keysToGive;
    // Clearing makes the keys arrive once, however many retraces follow.
    keysToGive.clear();
    return !endAfterNext;
  }
};

class Clock : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachine();
    SetHost(&host);
  }
  // The host is a member of the fixture, so the machine must let go of it before it is destroyed.
  void TearDown() override { SetHost(nullptr); }
  RecordingHost host;
};

}  // namespace

TEST_F(Clock, EveryRetraceEndShowsTheScreenAsItIsThen) {
  VideoMemory[0] = 1;
  AdvanceTo(RetraceEnd(0));
  VideoMemory[0] = 2;
  AdvanceTo(RetraceEnd(2) + 5);   // two more retraces with nobody drawing
  ASSERT_EQ(host.frames.size(), 3u);
  for (uint64_t n = 0; n < 3; ++n) {
    EXPECT_EQ(host.frames[n].first, n);
    EXPECT_EQ(host.frames[n].second, RetraceEnd(n));
  }
  // Frame 0 was shown while the byte was still 1; the later write of 2 is seen by frames 1 and 2.
  EXPECT_EQ(host.firstPixel, (std::vector<uint8_t>{1, 2, 2}));
  EXPECT_EQ(Now(), RetraceEnd(2) + 5);
}

TEST_F(Clock, ShowEndStopsTheClockAfterWhatHappensAtThatMoment) {
  SetShowEnd(RetraceEnd(9));
  AdvanceTo(RetraceEnd(5));
  EXPECT_THROW(AdvanceTo(RetraceEnd(20)), EarlyEnd);
  EXPECT_EQ(Now(), RetraceEnd(9));
  EXPECT_EQ(host.frames.size(), 10u);   // the frame at the end itself is shown
}

TEST_F(Clock, HostKeystrokesReachTheTypeAheadBuffer) {
  host.keysToGive = {0x1E61, 0x1F73};
  WaitNextRetrace();
  EXPECT_EQ(PendingKeys(), 2);
  EXPECT_EQ(PopKey(), 0x1E61);
}

TEST_F(Clock, HostEndsTheShowAtARetrace) {
  host.endAfterNext = true;
  EXPECT_THROW(AdvanceTo(UnitsPerSecond), EarlyEnd);
  EXPECT_EQ(Now(), RetraceEnd(0));
}

TEST_F(Clock, AudioSourceRendersUpToEachRetrace) {
  struct Source final : AudioSource {
    std::vector<Time> asked;
    void RenderUpTo(Time t, std::vector<int16_t>& out) override {
      asked.push_back(t);
      out.assign(4, 0);
    }
  } source;
  SetAudioSource(&source);
  AdvanceTo(RetraceEnd(1));
  FlushAudio();
  // The source is local to this test and must be withdrawn before it goes out of scope.
  SetAudioSource(nullptr);
  // The second RetraceEnd(1) comes from FlushAudio, which asks again for sound up to the present
  // moment.
  EXPECT_EQ(source.asked, (std::vector<Time>{RetraceEnd(0), RetraceEnd(1), RetraceEnd(1)}));
}

TEST_F(Clock, AStopRequestEndsTheShowOnceAtTheNextStepOutsideAHandler) {
  // A loop that never waits still does port work: the stop lands there.
  RequestStop();
  SetVector(8, [] { PortIn8(0x3DA); });   // a handler's port access is not a place to end
  RaiseTimerIrq();
  EXPECT_TRUE(DeliverPendingIrq());
  EXPECT_THROW(PortOut8(0x3C8, 1), EarlyEnd);
  // Closing runs undisturbed after that.
  EXPECT_NO_THROW(PortOut8(0x3C8, 1));
  EXPECT_NO_THROW(AdvanceTo(RetraceEnd(3)));
  // The reset also forgets that a stop was already delivered, so the next request throws again.
  ResetMachine();
  EXPECT_FALSE(StopRequested());
  RequestStop();
  EXPECT_THROW(AdvanceTo(RetraceEnd(0)), EarlyEnd) << "a wait is a place too";
}

TEST_F(Clock, AStopAfterTheHostEndedTheShowDoesNotEndItAgain) {
  host.endAfterNext = true;   // Ctrl-C, seen by the host at a retrace end
  EXPECT_THROW(AdvanceTo(RetraceEnd(0)), EarlyEnd);
  RequestStop();
  EXPECT_NO_THROW(PortOut8(0x43, 0x36)) << "the closing's port writes";
}
