// Previews: the frame at a place of the show, made off screen while the
// show goes on. The running machine is put aside, the latest keyframe
// before the place is restored (or the machine powered on) and replayed to
// it with nothing shown, no sound mixed and no waits, and the machine is put
// back exactly as it was: the frame is the one a capture holds at that
// retrace, and the show on screen never knows. The latest few made are kept.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "host/controller/keyframes.h"
#include "host/controller/requests.h"
#include "host/controller/session.h"
#include "machine/snapshot.h"
#include "machine/vga.h"

namespace host {

struct PreviewFrame {
  FrameInfo info;
  std::vector<uint8_t> pixels;   // 320x200
  machine::Palette dac{};
};

class Previews {
 public:
  // Frames kept: some 2 MB.
  static constexpr size_t Kept = 32;

  // The frame of that retrace, if it is kept.
  const PreviewFrame* Find(uint64_t retrace);
  // Keeps a frame that was shown or made.
  const PreviewFrame& Keep(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac);
  // Makes the frame of that retrace, the step that draws it told, from the
  // latest of the keyframes before it; null when the show does not get
  // there (it ends or fails before, or a stop was asked for). The running
  // machine is attached to no host afterwards: the caller attaches it again.
  const PreviewFrame* Make(uint64_t retrace, int step, const Keyframes& keyframes, const Session& session);

 private:
  std::deque<PreviewFrame> kept_;   // the oldest first
  machine::Snapshot aside_;         // the running machine meanwhile; its blocks serve again
};

}  // namespace host
