// Keyframes: a snapshot taken as a step begins, or at a resume point of a
// step's loop, restored on a machine that has since been elsewhere, and the
// timeline resumed from there, gives every frame, sample, trace event and
// console line of a run from power-on. A piece of state the snapshot leaves
// out, or a loop variable kept outside it, shows here as the first frame or
// sample that differs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver/intro.h"
#include "driver/timeline.h"
#include "machine/clock.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/snapshot.h"
#include "machine/ultrasound.h"
#include "objects/object_parade.h"
#include "tests/support/frame_hash.h"

namespace {

using testsupport::FrameHash;

// Everything a run shows: a hash of each frame (pixels and DAC), every
// sample, the trace events with their retraces, the console text.
struct Recording final : machine::Host, machine::Monitor {
  std::vector<uint64_t> frames;
  std::vector<int16_t> samples;
  std::vector<std::string> events;
  std::string console;
  std::function<void(std::string_view)> onEvent;   // before the event is recorded
  std::function<void()> onResumePoint;

  void ShowFrame(uint64_t, machine::Time, const uint8_t* pixels, const machine::Palette& dac) override {
    frames.push_back(FrameHash(pixels, dac));
  }
  void QueueAudio(const int16_t* s, size_t n) override { samples.insert(samples.end(), s, s + 2 * n); }
  bool Console(std::string_view text) override {
    console += text;
    return true;
  }
  void OnEvent(std::string_view text) override {
    if (onEvent) onEvent(text);
    events.push_back(std::to_string(machine::RetracesEnded()) + " " + std::string(text));
  }
  void OnResumePoint() override {
    if (onResumePoint) onResumePoint();
  }
};

int StepIndexOf(std::string_view name) {
  int step = 0;
  while (step < TimelineSteps() && TimelineStepName(step) != name) ++step;
  return step;
}

// Where a step began in a run: the frames, samples and events before it.
struct Mark {
  size_t frames = 0, samples = 0, events = 0;
};
Mark MarkOf(const Recording& r) { return {r.frames.size(), r.samples.size(), r.events.size()}; }

void PowerOn(uint32_t seed, bool card, Recording& r) {
  machine::PowerOnSettings settings;
  settings.seed = seed;
  settings.soundCard = card;
  machine::PowerOn(settings, &r, &r);
}

// The index of the first element of `run` that differs from `straight` from
// `from` on, or -1 when run is that tail exactly.
template <class T>
int64_t FirstDifference(const std::vector<T>& straight, size_t from, const std::vector<T>& run) {
  for (size_t i = 0; i < run.size(); ++i)
    if (from + i >= straight.size() || run[i] != straight[from + i]) return int64_t(i);
  return from + run.size() == straight.size() ? -1 : int64_t(run.size());
}

void ExpectTheSameShow(const Recording& straight, const Mark& from, const Recording& resumed) {
  EXPECT_EQ(FirstDifference(straight.frames, from.frames, resumed.frames), -1)
      << "first frame that differs, counted from the keyframe";
  EXPECT_EQ(FirstDifference(straight.samples, from.samples, resumed.samples), -1)
      << "first sample value that differs, counted from the keyframe";
  EXPECT_EQ(FirstDifference(straight.events, from.events, resumed.events), -1)
      << "first trace event that differs, counted from the keyframe";
  EXPECT_EQ(resumed.console, straight.console);
}

TEST(Keyframes, EveryStepResumedFromItsSnapshotGivesTheStraightRun) {
  Recording straight;
  std::vector<machine::Snapshot> keyframes;
  std::vector<Mark> marks;
  straight.onEvent = [&](std::string_view text) {
    if (!text.starts_with("begin ")) return;
    marks.push_back(MarkOf(straight));
    keyframes.push_back(machine::TakeSnapshot());
  };
  PowerOn(1, true, straight);
  ASSERT_EQ(IntroMain(), 0);
  machine::FlushAudio();
  ASSERT_EQ(int(keyframes.size()), TimelineSteps());
  ASSERT_GT(straight.samples.size(), 0u);

  // Elsewhere: another seed, no card, ended early in the middle of the show.
  Recording elsewhere;
  PowerOn(2, false, elsewhere);
  machine::SetShowEnd(machine::FromSeconds(40));
  ASSERT_EQ(IntroMain(), 0);

  // Last step first: each restore comes after a run to the end.
  for (int step = TimelineSteps() - 1; step >= 0; --step) {
    SCOPED_TRACE(TimelineStepName(step));
    Recording resumed;
    machine::RestoreSnapshot(keyframes[size_t(step)]);
    machine::SetHost(&resumed);
    machine::SetMonitor(&resumed);
    ASSERT_EQ(ResumeIntro(step), 0);
    machine::FlushAudio();
    ExpectTheSameShow(straight, marks[size_t(step)], resumed);
  }
  machine::SetHost(nullptr);
  machine::SetMonitor(nullptr);
}

// The resume points of a run, each with its step and its part of the step:
// one part a step, but an object of the parade each.
struct ResumePoints {
  int step = -1;
  std::vector<std::pair<int, int>> parts;   // (step, part) of each resume point, in order

  void Began(std::string_view text) {
    if (text.starts_with("begin ")) ++step;
  }
  void Passed() { parts.emplace_back(step, TimelineStepName(step) == std::string_view("ObjectParade") ? parade::Shown : 0); }
};

TEST(Keyframes, AResumePointInsideAStepResumedGivesTheStraightRun) {
  // The first, a middle and the last pass of each loop: which of the resume
  // points those are, from a run that counts them.
  ResumePoints counted;
  Recording counting;
  counting.onEvent = [&](std::string_view text) { counted.Began(text); };
  counting.onResumePoint = [&] { counted.Passed(); };
  PowerOn(1, true, counting);
  ASSERT_EQ(IntroMain(), 0);
  std::vector<size_t> chosen;
  std::set<int> steps;
  const auto& parts = counted.parts;
  for (size_t begin = 0, end = 0; begin < parts.size(); begin = ++end) {
    while (end + 1 < parts.size() && parts[end + 1] == parts[begin]) ++end;
    for (const size_t i : {begin, (begin + end) / 2, end})
      if (chosen.empty() || chosen.back() != i) chosen.push_back(i);
    steps.insert(parts[begin].first);
  }
  EXPECT_EQ(steps.size(), 6u) << "the steps with a loop long enough to keep keyframes inside";

  Recording straight;
  ResumePoints passed;
  std::vector<machine::Snapshot> keyframes;
  std::vector<Mark> marks;
  std::vector<int> keyframeSteps;
  straight.onEvent = [&](std::string_view text) { passed.Began(text); };
  straight.onResumePoint = [&] {
    passed.Passed();
    if (!std::binary_search(chosen.begin(), chosen.end(), passed.parts.size() - 1)) return;
    marks.push_back(MarkOf(straight));
    keyframes.push_back(machine::TakeSnapshot());
    keyframeSteps.push_back(passed.step);
  };
  PowerOn(1, true, straight);
  ASSERT_EQ(IntroMain(), 0);
  machine::FlushAudio();
  ASSERT_EQ(passed.parts, counted.parts);
  ASSERT_EQ(keyframes.size(), chosen.size());

  // Elsewhere: another seed, no card, ended early in the middle of the show.
  Recording elsewhere;
  PowerOn(2, false, elsewhere);
  machine::SetShowEnd(machine::FromSeconds(40));
  ASSERT_EQ(IntroMain(), 0);

  for (size_t k = keyframes.size(); k-- > 0;) {
    SCOPED_TRACE(std::string(TimelineStepName(keyframeSteps[k])) + ", resume point " + std::to_string(chosen[k]) +
                 " at frame " + std::to_string(marks[k].frames));
    Recording resumed;
    machine::RestoreSnapshot(keyframes[k]);
    machine::SetHost(&resumed);
    machine::SetMonitor(&resumed);
    ASSERT_EQ(ResumeIntro(keyframeSteps[k], true), 0);
    machine::FlushAudio();
    ExpectTheSameShow(straight, marks[k], resumed);
  }
  machine::SetHost(nullptr);
  machine::SetMonitor(nullptr);
}

TEST(Keyframes, OnlyAStepWithAResumePointResumesInsideIt) {
  Recording r;
  PowerOn(1, true, r);
  EXPECT_THROW(ResumeIntro(StepIndexOf("TitleWait"), true), std::logic_error);
  machine::SetHost(nullptr);
  machine::SetMonitor(nullptr);
}

TEST(Keyframes, SnapshotsOfOneRunShareTheCardMemory) {
  Recording run;
  std::vector<machine::Snapshot> keyframes;
  run.onEvent = [&](std::string_view text) {
    if (text.starts_with("begin ")) keyframes.push_back(machine::TakeSnapshot());
  };
  PowerOn(1, true, run);
  machine::SetShowEnd(machine::FromSeconds(20));
  IntroMain();
  ASSERT_GE(keyframes.size(), 2u);
  ASSERT_TRUE(keyframes[0].cardMemory);
  EXPECT_FALSE(keyframes[0].cardMemory->bytes.empty()) << "the module's samples are in it";
  for (const machine::Snapshot& k : keyframes) EXPECT_EQ(k.cardMemory, keyframes[0].cardMemory);

  // A second run uploads the same samples: its snapshots share the copy.
  Recording again;
  PowerOn(1, true, again);
  machine::Snapshot first;
  again.onEvent = [&](std::string_view text) {
    if (first.empty() && text.starts_with("begin ")) machine::TakeSnapshot(first);
  };
  machine::SetShowEnd(machine::FromSeconds(1));
  IntroMain();
  EXPECT_EQ(first.cardMemory, keyframes[0].cardMemory);
  machine::SetHost(nullptr);
  machine::SetMonitor(nullptr);
}

uint64_t SamplesHash(const std::vector<int16_t>& s, size_t from) {
  return std::hash<std::string_view>{}(
      {reinterpret_cast<const char*>(s.data() + from), (s.size() - from) * sizeof(int16_t)});
}

template <class T>
void Put(std::vector<uint8_t>& out, const T* data, size_t n) {
  const auto* p = reinterpret_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + n * sizeof(T));
}

void WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) _exit(3);
    done += size_t(n);
  }
}

// In the child: a run from power-on that sends a header (the keyframe's
// size, the number of frames and of samples shown from there, the samples'
// hash), the bytes of its keyframe of `step`, then the frames' hashes.
[[noreturn]] void RunAndReport(int step, int fd) {
  Recording r;
  std::vector<uint8_t> keyframe;
  Mark mark;
  r.onEvent = [&](std::string_view text) {
    if (text == std::string("begin ") + TimelineStepName(step)) {
      mark = MarkOf(r);
      keyframe = machine::SnapshotBytes(machine::TakeSnapshot());
    }
  };
  PowerOn(1, true, r);
  if (IntroMain() != 0 || keyframe.empty()) _exit(2);
  machine::FlushAudio();
  std::vector<uint8_t> out;
  const uint64_t header[] = {keyframe.size(), r.frames.size() - mark.frames, r.samples.size() - mark.samples,
                             SamplesHash(r.samples, mark.samples)};
  Put(out, header, 4);
  Put(out, keyframe.data(), keyframe.size());
  Put(out, r.frames.data() + mark.frames, r.frames.size() - mark.frames);
  WriteAll(fd, out);
  _exit(0);
}

TEST(Keyframes, AKeyframeFromAnotherProcessResumesTheShow) {
  // The landscape: the heap holds the Pages, the title object and the patterns.
  const int step = StepIndexOf("LandscapeScene");
  ASSERT_LT(step, TimelineSteps());
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    RunAndReport(step, pipeEnds[1]);
  }
  ::close(pipeEnds[1]);
  std::vector<uint8_t> in;
  uint8_t buffer[65536];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) in.insert(in.end(), buffer, buffer + n);
  ::close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's run failed";

  uint64_t header[4];
  ASSERT_GE(in.size(), sizeof header);
  std::memcpy(header, in.data(), sizeof header);
  const auto [keyframeSize, frameCount, sampleCount, samplesHash] = header;
  ASSERT_EQ(in.size(), sizeof header + keyframeSize + frameCount * sizeof(uint64_t));
  const uint8_t* keyframe = in.data() + sizeof header;
  std::vector<uint64_t> frames(frameCount);
  std::memcpy(frames.data(), keyframe + keyframeSize, frameCount * sizeof(uint64_t));

  // Run on its own (as ctest runs each test), this process has powered on
  // no machine: the snapshot brings everything but the host.
  Recording resumed;
  machine::SetHost(&resumed);
  machine::SetMonitor(&resumed);
  machine::RestoreSnapshot(machine::SnapshotFromBytes({keyframe, keyframeSize}));
  ASSERT_EQ(ResumeIntro(step), 0);
  machine::FlushAudio();
  machine::SetHost(nullptr);
  machine::SetMonitor(nullptr);
  EXPECT_EQ(FirstDifference(frames, 0, resumed.frames), -1) << "first frame that differs";
  EXPECT_EQ(resumed.samples.size(), sampleCount);
  EXPECT_EQ(SamplesHash(resumed.samples, 0), samplesHash) << "the samples differ";
}

}  // namespace
