// What the keyframe benchmarks share, natively and in wasm: a power-on as
// the viewer makes it, the keyframes a viewer's survey takes (each step's
// beginning and places inside the long steps), and a seek to a frame from
// the latest keyframe before it.
#pragma once
#include <cstdint>
#include <string_view>

#include "driver/intro.h"
#include "driver/timeline.h"
#include "host/controller/show_survey.h"
#include "machine/clock.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/snapshot.h"
#include "machine/ultrasound.h"

namespace keyframebench {

// The closing lines are not the benchmark's.
struct QuietHost : machine::Host {
  bool Console(std::string_view) override { return true; }
};

inline QuietHost Quiet;

inline void PowerOn(const char* objectDir) {
  machine::PowerOnSettings settings;
  settings.seed = 1;
  settings.dir = objectDir;
  machine::PowerOn(settings, &Quiet);
}

inline host::Session ShowSession(const char* objectDir) {
  host::Session session;
  session.seed = 1;
  session.dir = objectDir;
  return session;
}

// The keyframes of the viewer's survey of the show.
inline host::Keyframes ViewerKeyframes(const char* objectDir) {
  return host::SurveyShow(ShowSession(objectDir)).keyframes;
}

// Ends a replay at its target's frame.
struct Landed {};
struct Lander final : QuietHost {
  uint64_t target = 0;
  void ShowFrame(uint64_t retrace, machine::Time, const uint8_t*, const machine::Palette&) override {
    if (retrace >= target) throw Landed{};
  }
};

// The latest keyframe before the target restored (or the machine powered on
// when the target comes before the first), then replayed without mixing to
// the target's frame. Returns the keyframe it started from, null for
// power-on.
inline const host::Keyframe* SeekFromKeyframe(const char* objectDir, const host::Keyframes& keyframes,
                                              uint64_t retrace) {
  const int index = keyframes.For(host::ShowTarget::Frame(retrace));
  const host::Keyframe* from = index < 0 ? nullptr : &keyframes[index];
  Lander lander;
  lander.target = retrace;
  machine::SetSoundCardMixing(false);
  if (from)
    machine::RestoreSnapshot(from->snapshot);
  else
    PowerOn(objectDir);
  machine::SetHost(&lander);
  try {
    from ? ResumeIntro(from->step, from->inside) : IntroMain();
  } catch (const Landed&) {
  }
  machine::SetHost(&Quiet);
  machine::SetSoundCardMixing(true);
  return from;
}

// A replay from power-on to the target's frame, the card mixing.
inline void ReplayFromPowerOn(const char* objectDir, uint64_t retrace) {
  Lander lander;
  lander.target = retrace;
  PowerOn(objectDir);
  machine::SetHost(&lander);
  try {
    IntroMain();
  } catch (const Landed&) {
  }
  machine::SetHost(&Quiet);
}

}  // namespace keyframebench
