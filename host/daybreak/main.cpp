// The show's program, daybreak: the emulated PC under the show, and the host above it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>

#include "driver/timeline.h"
#include "host/capture/capture_face.h"
#include "host/capture/export_assets.h"
#include "host/command_line.h"
#include "host/console.h"
#include "host/controller/run_controller.h"
#include "host/controller/show_survey.h"
#include "host/controller/start_options.h"
#include "host/controller/tape_speed.h"
#include "host/daybreak/object_files.h"
#include "host/daybreak/options.h"
#include "host/daybreak/output_checks.h"
#include "host/daybreak/trace.h"
#include "host/executable_dir.h"
#include "host/messages.h"
#include "host/sdl/device_out.h"
#include "host/signals.h"
#include "host/sound_out.h"
#include "host/window/window_face.h"
#include "host/writers/stem_files.h"
#include "host/writers/video_file.h"
#include "host/writers/wav_file.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/runtime.h"
#include "music/player_clock.h"

namespace {

// How far the show runs ahead of the sound device in a window; with the
// device's own buffer (512 frames) the sound is under 50 ms behind. The
// frames wait in the play clock's queue so that each is shown when its
// sound is heard.
constexpr double WindowLead = 0.035;

host::SongPosition PlayerPosition() { return {CurrentOrder, CurrentRow}; }

template <typename Output>
host::SoundOut* Kept(std::optional<Output>& output) {
  return output ? &*output : nullptr;
}

// One sound output for the run: the first, which is heard (and whose clock
// counts), and each of the files given, which keep all of it.
host::SoundOut& AllOf(host::SoundOut& heard, std::initializer_list<host::SoundOut*> kept,
                      std::deque<host::SoundTee>& tees) {
  host::SoundOut* all = &heard;
  for (host::SoundOut* file : kept)
    if (file) all = &tees.emplace_back(*all, *file);
  return *all;
}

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

host::Session SessionOf(const host::Options& o) {
  host::Session s;
  // One seed for the whole session, so that a seek replays the show that was playing.
  s.seed = o.seed ? *o.seed : machine::ClockSeed();
  s.timeOfDay = machine::HostTimeOfDay();
  s.dir = o.dir;
  s.sound = !o.noSound;
  s.until = o.until;
  s.loop = o.loop;
  s.speed = o.speed;
  s.channelsMuted = o.mute;
  return s;
}

// The whole show's map, whatever --until cuts off; with the keyframes of a
// viewer's seeks.
host::Survey SurveyWhole(const host::Session& session, bool keyframes) {
  host::Session whole = session;
  whole.until.reset();
  return host::SurveyShow(whole, keyframes ? std::optional(host::KeyframeSpacing{}) : std::nullopt);
}

int ListSteps(const host::Session& session) {
  const host::Survey survey = host::SurveyShow(session, std::nullopt);
  if (survey.code != 0) {
    std::printf("%s\n", machine::RunErrorLine(machine::LastRunError()).c_str());
    return survey.code;
  }
  // The title last: a script that splits the line at its spaces finds the
  // name, the time and the retrace where they always were.
  const auto line = [](const std::string& number, const char* name, const host::StepMark& m, const char* title) {
    const std::string song = std::to_string(m.order) + ":" + std::to_string(m.row);
    char text[160];
    std::snprintf(text, sizeof text, "%2s  %-18s %7.3f s  retrace %5llu  song %-5s  %s", number.c_str(), name,
                  machine::ToSeconds(m.time), static_cast<unsigned long long>(m.retrace), song.c_str(), title);
    std::string out = text;
    out.erase(out.find_last_not_of(' ') + 1);
    std::printf("%s\n", out.c_str());
  };
  for (int i = 0; i < TimelineSteps(); ++i)
    if (const auto& mark = survey.map.Step(i))
      line(std::to_string(i + 1), TimelineStepName(i), *mark, TimelineStepTitle(i));
  if (const auto& end = survey.map.End()) line("", "end", *end, "");
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  host::Complain("cannot write to standard output: %s", std::strerror(errno));
  return 1;
}

int Run(const host::Options& o, const host::Session& session, const std::optional<host::Survey>& survey) {
  // The video first: it checks for ffmpeg before anything is written.
  std::optional<host::VideoWriter> video;
  if (o.video) video.emplace(*o.video);

  std::optional<TraceFile> traceFile;
  std::optional<host::TraceWriter> trace;
  if (o.trace) {
    traceFile.emplace(*o.trace);
    trace.emplace(traceFile->Get(), o.traceClock, PlayerPosition);
  }
  machine::Monitor* traceOut = trace ? &*trace : nullptr;

  std::optional<host::WavWriter> wav;
  if (o.wav) wav.emplace(*o.wav, machine::AudioRate);
  std::optional<host::StemFiles> stems;
  if (o.stems) stems.emplace(*o.stems, machine::AudioRate);

  const bool textAside = host::WavOnStandardOutput(o);
  const host::ConsoleSink console = [textAside](std::string_view text) { return host::WriteConsole(text, textAside); };
  int code = 0;
  if (o.RealTime()) {
    host::WindowFace window;
    std::string error;
    if (!window.Open("Daybreak", error)) {
      host::Complain("no display (%s); use --capture DIR or --headless", error.c_str());
      return 1;
    }
    host::DeviceOut speaker(WindowLead);
    if (std::string why; !o.noSound && !speaker.Open(why))
      host::Complain("no sound device (%s); the show runs silently", why.c_str());
    // The sound is heard at the pace the show plays at; the WAV and the
    // stems keep all the sound the window plays, at the show's own level
    // and pace.
    host::TapeSpeed heard(speaker);
    std::deque<host::SoundTee> tees;
    host::RunController controller(session, window, AllOf(heard, {Kept(wav), Kept(stems)}, tees), traceOut,
                                   console);
    if (survey) controller.Surveyed(*survey);
    code = controller.Run();
    speaker.Drain(0.5);
  } else {
    // The bar measures against the show's length, or the part of it asked for.
    double seconds = 0;
    if (survey && survey->map.End()) seconds = machine::ToSeconds(survey->map.End()->time);
    if (o.until && (seconds == 0 || *o.until < seconds)) seconds = *o.until;
    std::optional<host::CaptureFace> capture;
    capture.emplace(o.capture, video ? &*video : nullptr, seconds, seconds == 0);
    host::NoSound silence;
    std::deque<host::SoundTee> tees;
    host::RunController controller(session, *capture, AllOf(silence, {Kept(wav), Kept(video), Kept(stems)}, tees),
                                   traceOut, console);
    if (survey) controller.Surveyed(*survey);
    code = controller.Run();
    capture->Finish();
    capture.reset();   // ends the progress line
    if (video) video->Finish();
  }
  if (traceFile) traceFile->Close();
  if (wav) wav->Close();
  if (stems) stems->Close();
  // The run-time error line went to standard output; when that is what
  // failed, it is shown here instead.
  if (code != 0 && std::ferror(stdout))
    std::fprintf(stderr, "%s\n", machine::RunErrorLine(machine::LastRunError()).c_str());
  if (code == 0 && host::Interrupted()) code = 130;
  return code;
}

// After the run-time error line of an object file, where they were looked
// for.
int Checked(int code, const host::ObjectFileSearch& objects) {
  if (host::ObjectFileError(code)) host::Complain("%s", objects.MissingLine().c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  host::SetProgramName("daybreak");
  host::CatchInterrupts();
  host::Options options;
  if (auto exit = host::ParseOptions(argc, argv, options)) return *exit;
  const host::ObjectFileSearch objects = host::SearchObjectFiles(options.dir, host::ExecutableDir());
  options.dir = objects.Folder();
  host::Session session = SessionOf(options);
  // Where a run may start is known from the show itself; a progress bar
  // measures against its length.
  std::optional<host::Survey> survey;
  if (options.from || (!options.RealTime() && !options.listSteps && isatty(STDERR_FILENO)))
    survey = SurveyWhole(session, options.RealTime());
  if (options.from) {
    const host::Start start = host::CheckStart("--from", *options.from, survey->map, options.until);
    if (!start.target) return host::UsageFault(start.problem);
    session.from = start.target;
  }
  if (auto exit = host::PrepareOutputs(options)) return *exit;
  if (options.listSteps) return Checked(ListSteps(session), objects);
  try {
    if (options.exportAssets) {
      host::ExportAssets(*options.exportAssets);
      return 0;
    }
    return Checked(Run(options, session, survey), objects);
  } catch (const std::exception& e) {
    host::Complain("%s", e.what());
    return host::Interrupted() ? 130 : 1;
  }
}
