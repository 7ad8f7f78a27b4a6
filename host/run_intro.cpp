// The intro executable: the emulated PC under the show, and the host above it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "assets/assets.h"
#include "driver/intro.h"
#include "host/capture/capture_host.h"
#include "host/messages.h"
#include "host/options.h"
#include "host/signals.h"
#include "host/trace.h"
#include "host/capture/video_file.h"
#include "host/capture/wav_file.h"
#include "host/window/window_host.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/runtime.h"
#include "machine/ultrasound.h"
#include "music/player_clock.h"

namespace {

host::SongPlace SongPosition() { return {CurrentOrder, CurrentRow}; }

// How long the show runs, in show seconds, for the progress bar of a run
// without --until. The timeline decides it: keep this in step with it.
constexpr double ShowSeconds = 75.9;

// The trace file, checked when it is closed.
class TraceFile {
 public:
  explicit TraceFile(const std::string& name) : name_(name), f_(name == "-" ? stderr : std::fopen(name.c_str(), "w")) {
    if (!f_) throw std::runtime_error("cannot write " + name + ": " + std::strerror(errno));
  }
  ~TraceFile() {
    if (f_ && f_ != stderr) std::fclose(f_);
  }
  std::FILE* Get() const { return f_; }
  void Close() {
    const bool ok = f_ == stderr ? std::fflush(f_) == 0 : std::fclose(f_) == 0;
    const int error = errno;
    f_ = nullptr;
    if (!ok) throw std::runtime_error("cannot write the trace " + name_ + ": " + std::strerror(error));
  }

 private:
  std::string name_;
  std::FILE* f_;
};

int Run(const host::Options& o) {
  host::CatchInterrupts();
  machine::ResetMachine(machine::HostTimeOfDay());
  machine::SetDosDirectory(o.dir);
  machine::SetFixedSeed(o.seed);
  if (o.until) machine::SetShowEnd(machine::FromSeconds(*o.until));
  // Without a card the probe finds nothing (an empty bus reads FFh) and the
  // show keeps its timing, silently.
  if (!o.noSound) machine::AttachSoundCard();

  // The video first: it checks for ffmpeg before anything is written.
  std::optional<host::VideoWriter> video;
  if (o.video) video.emplace(*o.video);

  std::optional<TraceFile> traceFile;
  std::optional<host::TraceWriter> trace;
  if (o.trace) {
    traceFile.emplace(*o.trace);
    trace.emplace(traceFile->Get(), o.traceClock, SongPosition);
    machine::SetMonitor(&*trace);
  }

  std::optional<host::WavWriter> wav;
  if (o.wav) wav.emplace(*o.wav, machine::AudioRate);
  host::WavWriter* wavOut = wav ? &*wav : nullptr;

  int code = 0;
  if (o.RealTime()) {
    host::WindowHost window(wavOut, !o.noSound);
    std::string error;
    if (!window.Open("Intro", error)) {
      host::Complain("no display (%s); use --capture DIR or --headless", error.c_str());
      return 1;
    }
    machine::SetHost(&window);
    code = IntroMain();
    machine::FlushAudio();
    machine::SetHost(nullptr);
    window.Finish();
  } else {
    std::optional<host::CaptureHost> capture;
    capture.emplace(o.capture, wavOut, video ? &*video : nullptr, o.until.value_or(ShowSeconds), !o.until);
    machine::SetHost(&*capture);
    code = IntroMain();
    machine::FlushAudio();
    machine::SetHost(nullptr);
    capture->Finish();
    capture.reset();   // ends the progress line
    if (video) video->Finish();
  }
  machine::SetMonitor(nullptr);
  if (traceFile) traceFile->Close();
  if (wav) wav->Close();
  // The run-time error line went to standard output; when that is what
  // failed, it is shown here instead.
  if (code != 0 && std::ferror(stdout))
    std::fprintf(stderr, "%s\n", machine::RunErrorLine(machine::LastRunError()).c_str());
  if (code == 0 && host::Interrupted()) code = 130;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  host::SetProgramName("intro");
  host::Options options;
  if (auto exit = host::ParseOptions(argc, argv, options)) return *exit;
  if (options.exportAssets) {
    std::string error;
    if (ExportAssets(*options.exportAssets, error)) return 0;
    host::Complain("%s", error.c_str());
    return 1;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    host::Complain("%s", e.what());
    return host::Interrupted() ? 130 : 1;
  }
}
