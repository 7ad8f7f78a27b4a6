#include "host/controller/preview.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "driver/intro.h"
#include "machine/clock.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/ultrasound.h"
#include "music/player_clock.h"

namespace host {

namespace {

constexpr size_t FrameBytes = 320 * 200;

// Takes the frame of one retrace and ends the pass there; the sound and the
// console text of the pass go nowhere.
class FrameTaker final : public machine::Host {
 public:
  explicit FrameTaker(uint64_t retrace) : retrace_(retrace) {}
  std::optional<PreviewFrame> frame;

  void ShowFrame(uint64_t retrace, machine::Time t, const uint8_t* pixels, const machine::Palette& dac) override {
    if (retrace < retrace_) return;
    frame.emplace();
    frame->info = FrameInfo{retrace, t, -1, CurrentOrder, CurrentRow};
    frame->pixels.assign(pixels, pixels + FrameBytes);
    frame->dac = dac;
    throw machine::Replay{};
  }
  bool Console(std::string_view) override { return true; }

 private:
  uint64_t retrace_;
};

}  // namespace

const PreviewFrame* Previews::Find(uint64_t retrace) {
  const auto at =
      std::find_if(kept_.begin(), kept_.end(), [&](const PreviewFrame& f) { return f.info.retrace == retrace; });
  if (at == kept_.end()) return nullptr;
  // The latest asked for is the last to go.
  PreviewFrame found = std::move(*at);
  kept_.erase(at);
  kept_.push_back(std::move(found));
  return &kept_.back();
}

const PreviewFrame& Previews::Keep(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
  if (const PreviewFrame* known = Find(info.retrace)) return *known;
  PreviewFrame f;
  if (kept_.size() == Kept) {
    f = std::move(kept_.front());
    kept_.pop_front();
  }
  f.info = info;
  f.pixels.assign(pixels, pixels + FrameBytes);
  f.dac = dac;
  kept_.push_back(std::move(f));
  return kept_.back();
}

const PreviewFrame* Previews::Make(uint64_t retrace, int step, const Keyframes& keyframes, const Session& session) {
  machine::TakeSnapshot(aside_);
  const bool mixing = machine::SoundCardMixing();
  machine::SetSoundCardMixing(false);   // nobody hears it; the voices still move
  FrameTaker taker(retrace);
  const int k = keyframes.For(ShowTarget::Frame(retrace));
  const auto putBack = [&] {
    machine::SetSoundCardMixing(mixing);
    machine::RestoreSnapshot(aside_);
    machine::SetHost(nullptr);
    machine::SetMonitor(nullptr);
  };
  try {
    if (k >= 0) {
      machine::RestoreSnapshot(keyframes[k].snapshot);
      machine::SetHost(&taker);
      machine::SetMonitor(nullptr);
      machine::SetShowEnd(std::numeric_limits<machine::Time>::max());
      ResumeIntro(keyframes[k].step, keyframes[k].inside);
    } else {
      Session whole = session;
      whole.until.reset();
      machine::PowerOn(whole.Machine(), &taker);
      IntroMain();
    }
  } catch (const machine::Replay&) {
  } catch (const machine::EarlyEnd&) {
  } catch (...) {
    putBack();
    throw;
  }
  putBack();
  if (!taker.frame) return nullptr;
  taker.frame->info.step = step;
  return &Keep(taker.frame->info, taker.frame->pixels.data(), taker.frame->dac);
}

}  // namespace host
