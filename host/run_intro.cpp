// The intro executable: the emulated PC under the show, and the host above it.
#include <cstdio>
#include <memory>
#include <optional>

#include "assets/assets.h"
#include "driver/intro.h"
#include "host/capture_host.h"
#include "host/options.h"
#include "host/signals.h"
#include "host/trace.h"
#include "host/video_file.h"
#include "host/wav_file.h"
#include "host/window_host.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "machine/runtime.h"
#include "machine/ultrasound.h"
#include "music/player_clock.h"

namespace {

host::SongPlace SongPosition() { return {CurrentOrder, CurrentRow}; }

// Show length the progress bar expects when no --until is given.
constexpr double ExpectedShowSeconds = 75.0;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != stderr) std::fclose(f);
  }
};

int Run(const host::Options& o) {
  machine::ResetMachine(machine::HostTimeOfDay());
  machine::SetDosDirectory(o.dir);
  machine::SetFixedSeed(o.seed);
  if (o.until) machine::SetShowEnd(machine::FromSeconds(*o.until));
  // Without a card the probe finds nothing (an empty bus reads FFh) and the
  // show keeps its timing, silently.
  if (!o.noSound) machine::AttachSoundCard();

  std::unique_ptr<std::FILE, FileCloser> traceFile;
  std::optional<host::TraceWriter> trace;
  if (o.trace) {
    traceFile.reset(*o.trace == "-" ? stderr : std::fopen(o.trace->c_str(), "w"));
    if (!traceFile) {
      std::fprintf(stderr, "intro: cannot write %s\n", o.trace->c_str());
      return 1;
    }
    trace.emplace(traceFile.get(), o.traceClock, SongPosition);
    machine::SetMonitor(&*trace);
  }

  std::optional<host::WavWriter> wav;
  if (o.wav) wav.emplace(*o.wav, machine::AudioRate);
  host::WavWriter* wavOut = wav ? &*wav : nullptr;

  host::CatchInterrupts();
  int code = 0;
  if (o.RealTime()) {
    host::WindowHost window(wavOut, !o.noSound);
    std::string error;
    if (!window.Open("Intro", error)) {
      std::fprintf(stderr, "intro: no display available (%s); use --capture DIR or --headless\n", error.c_str());
      return 1;
    }
    machine::SetHost(&window);
    code = IntroMain();
    machine::FlushAudio();
    machine::SetHost(nullptr);
    window.Finish();
  } else {
    std::optional<host::VideoWriter> video;
    if (o.video) video.emplace(*o.video);
    std::optional<host::CaptureHost> capture;
    capture.emplace(o.capture, wavOut, video ? &*video : nullptr, o.until.value_or(ExpectedShowSeconds), !o.until);
    machine::SetHost(&*capture);
    code = IntroMain();
    machine::FlushAudio();
    machine::SetHost(nullptr);
    capture->Finish();
    capture.reset();   // ends the progress line
    if (video) video->Finish();
  }
  machine::SetMonitor(nullptr);
  if (wav) wav->Close();
  if (code == 0 && host::Interrupted()) code = 130;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  host::Options options;
  if (auto exit = host::ParseOptions(argc, argv, options)) return *exit;
  if (options.exportAssets) {
    std::string error;
    if (ExportAssets(*options.exportAssets, error)) return 0;
    std::fprintf(stderr, "intro: %s\n", error.c_str());
    return 1;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "intro: %s\n", e.what());
    return 1;
  }
}
