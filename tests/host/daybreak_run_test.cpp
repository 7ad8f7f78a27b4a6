// Runs daybreak as a user would.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/picture/frame.h"
#include "host/png/png_file.h"
#include "tests/support/files.h"
#include "tests/support/media.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CommandLine;
using testsupport::Result;
using testsupport::ScratchDir;
using testsupport::Stream;

// Runs the executable with plain settings: the path goes in front of the caller's arguments, in
// this function's own copy of the list. Tests that need a terminal, another environment, resource
// limits or a redirected output call RunProgram themselves.
Result RunDaybreak(std::vector<std::string> args) {
  args.insert(args.begin(), DAYBREAK_EXE);
  return testsupport::RunProgram({.argv = args});
}

// Reads the trace back as words split at white space, one inner vector per line. The clock test
// below takes word 0 as the time in seconds, word 1 as the frame count, word 2 as the tick count
// and word 4 as the kind of event. An empty line would give an empty vector, so callers check the
// size before they index.
std::vector<std::vector<std::string>> TraceLines(const fs::path& p) {
  std::istringstream f(testsupport::ReadText(p));
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::vector<std::string> words;
    std::string w;
    while (s >> w) words.push_back(w);
    lines.push_back(words);
  }
  return lines;
}

}  // namespace

TEST(DaybreakRun, CaptureWritesOneFramePerRetraceUntilTheEnd) {
  const ScratchDir dir;
  // At 70 retraces a second, 0.3 s is exactly 21 periods (21 / 70 = 0.3). Numbering starts at 0,
  // so frame 20 is the last one written and frame 21 must be absent.
  const Result r = RunDaybreak({"--capture", (dir / "frames").string(), "--until", "0.3", "--seed", "1"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "") << "an early end writes no console lines";
  // Retraces 0..20 end at or before 0.3 s.
  EXPECT_TRUE(fs::exists(dir / "frames" / "frame-000020.png"));
  EXPECT_FALSE(fs::exists(dir / "frames" / "frame-000021.png"));
  const auto frame = host::ReadPngRgb((dir / "frames" / "frame-000020.png").string());
  // An ASSERT, since the loop below steps three bytes at a time and reads i + 1; with the full
  // 192000 bytes, every step has a whole pixel in front of it.
  ASSERT_EQ(frame.rgb.size(), 320u * 200 * 3);
  // Mid-fade (step 21): one tone everywhere.
  for (size_t i = 0; i < frame.rgb.size(); i += 3) {
    // Six-bit colour levels widened to eight bits, with the top two bits repeated at the bottom:
    // level 21 gives 84 | 1 = 85. Level 10 on the next line gives 40, and its top bits are zero,
    // so nothing is left to OR in.
    ASSERT_EQ(frame.rgb[i], (21 << 2) | (21 >> 4));
    ASSERT_EQ(frame.rgb[i + 1], (10 << 2));
  }
}

// Replays the trace line by line and keeps its own counts of frames and ticks beside the ones the
// program wrote. The times must never run backwards, frames must keep to 70 Hz, and ticks must
// change from the BIOS period to the player's once and stay there.
TEST(DaybreakRun, ClockTraceShowsFramesAndTicksAtTheirTimes) {
  const ScratchDir dir;
  const Result r = RunDaybreak({"--headless", "--until", "2", "--trace-clock", "--trace", (dir / "t.txt").string()});
  EXPECT_EQ(r.code, 0);
  const auto lines = TraceLines(dir / "t.txt");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().back(), "start");
  double lastTime = 0, lastTick = 0;
  uint64_t frames = 0, ticks = 0;
  // Timer periods in seconds, each a divisor over the PC timer's input clock of 1193182 Hz: 65536
  // gives about 0.0549 s (18.2 Hz) and 23863 gives about 0.0200 s (50 Hz).
  const double bios = 65536.0 / 1193182.0, player = 23863.0 / 1193182.0;
  bool playerRate = false;
  for (const auto& w : lines) {
    ASSERT_GE(w.size(), 5u);
    const double t = std::stod(w[0]);
    EXPECT_GE(t, lastTime);
    lastTime = t;
    if (w[4] == "frame") {
      // The frame column holds the count before this frame, so the first frame line says 0. The
      // time is compared after the increment, because a frame is traced at the end of its retrace:
      // the first at 1/70 s. The tick column below differs: it already includes its own tick.
      EXPECT_EQ(std::stoull(w[1]), frames);
      ++frames;
      EXPECT_NEAR(t, frames / 70.0, 0.0006);
    } else if (w[4] == "tick") {
      ++ticks;
      EXPECT_EQ(std::stoull(w[2]), ticks);
      // The BIOS rate through the start-up fade (31 frames), later only the
      // player's 50 Hz once it has taken over.
      if (t < 31 / 70.0) {
        EXPECT_NEAR(t, ticks * bios, 0.0006);
      }
      // A gap is the difference of two trace times, so its tolerance is about twice that for a
      // single time. For tick 1, lastTick is still 0 and the gap is just the time since the start,
      // which is why the change of rate is looked for only from tick 2 on.
      const double gap = t - lastTick;
      if (playerRate) {
        EXPECT_NEAR(gap, player, 0.0011) << "tick " << ticks;
      } else if (ticks > 1 && std::abs(gap - bios) > 0.0011) {
        // The first tick after the player set its rate comes early.
        EXPECT_LT(gap, bios) << "tick " << ticks;
        // Set once and never cleared. The one odd gap that sets it need only be shorter than a
        // BIOS period, since the player may come in at any point between two ticks; from the next
        // tick on, each gap must be the player's 0.0200 s.
        playerRate = true;
      }
      lastTick = t;
    }
  }
  // The run ends after 2 s, or earlier when the timeline is done.
  ASSERT_EQ(lines.back().back(), "exit");
  const double end = std::stod(lines.back()[0]);
  EXPECT_LE(end, 2.0);
  // Frame k is traced at k / 70 s, so the end time gives the count: a run to 2.0 s has 140 frames.
  // The added 0.01 keeps a product that floating point leaves just under a whole number from being
  // cut down to one frame fewer.
  EXPECT_EQ(frames, uint64_t(end * 70 + 0.01));
  // A floor only, as the change of rate falls where the show puts it: 18 a second is just under
  // the slower of the two rates, so a run of 2 s needs at least 36 ticks.
  EXPECT_GE(ticks, uint64_t(end * 18));
}

TEST(DaybreakRun, VideoRecordsPictureAndSoundThroughFfmpeg) {
  const ScratchDir dir;
  const auto video = dir / "show.mkv";
  const Result r =
      RunDaybreak({"--video", video.string(), "--capture", (dir / "frames").string(), "--until", "0.5", "--seed", "1"});
  EXPECT_EQ(r.code, 0);
  ASSERT_TRUE(fs::exists(video));
  // The video is written under the .part name beside its final place, so a finished run must leave
  // only the final name.
  EXPECT_FALSE(fs::exists(video.string() + ".part"));
  const std::string probe = testsupport::MediaStreams(video, "codec_type,width,height,nb_read_frames");
  // As many pictures as the capture beside it wrote: one per retrace.
  const auto frames = std::distance(fs::directory_iterator(dir / "frames"), fs::directory_iterator{});
  // A floor that keeps the comparison below from passing on two nearly empty outputs; half a
  // second at 70 Hz holds 35 retraces. The real check is that the video has exactly as many
  // pictures as the capture folder has files.
  EXPECT_GE(frames, 31);
  // The 320 by 200 picture is enlarged five times across and six times down, which gives 1600 by
  // 1200, the 4:3 shape of the screen it was drawn for.
  EXPECT_NE(probe.find("video,1600,1200," + std::to_string(frames)), std::string::npos) << probe;
}

TEST(DaybreakRun, WholeRunClosesWithTheTwoLines) {
  // No --until here: the closing lines belong to a show that reaches its own end, while the
  // capture test above expects none from a run cut short.
  const Result r = RunDaybreak({"--headless", "--no-sound"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
}

// The closing lines end the bar: it stays on its own line above them, full
// at the show's end, and is not drawn again after them.
TEST(DaybreakRun, ClosingLinesNeverLandOnTheProgressBar) {
  // The bar is looked for on a terminal, and a terminal turns each newline into a carriage return
  // and a newline. That is why the checks below expect \r\n where the test above, without a
  // terminal, expects \n.
  const Result r = testsupport::RunProgram({.argv = {DAYBREAK_EXE, "--headless", "--no-sound"}, .terminal = true});
  EXPECT_EQ(r.code, 0);
  const size_t done = r.out.find("Done!");
  ASSERT_NE(done, std::string::npos) << r.out;
  // Each redraw starts with a carriage return and a bracket, so searching backwards from the
  // closing lines finds the last state of the bar, not one from the middle of the show.
  const size_t bar = r.out.rfind("\r[", done);
  ASSERT_NE(bar, std::string::npos) << "the bar was not drawn during the show: " << r.out;
  const std::string line = r.out.substr(bar, done - bar);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // frame number that follows the prefix is left open.
  EXPECT_EQ(line.rfind("\r[" + std::string(32, '#') + "]   75.9 s of 75.9 s, frame ", 0), 0u) << line;
  // The last five characters are the three of the escape sequence that erases the rest of the
  // terminal line, then the line end. The erasing clears what a longer earlier drawing may have
  // left, and the line end puts the closing text below the bar.
  EXPECT_EQ(line.substr(line.size() - 5), "\x1b[K\r\n") << line;
  EXPECT_EQ(r.out.find("\r[", done), std::string::npos) << "the bar again after the closing lines";
  EXPECT_EQ(r.out.substr(r.out.size() - 9), "Argh!!!\r\n");
}

TEST(DaybreakRun, NoDisplayIsAOneLineErrorSuggestingCapture) {
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "SDL may find a display of its own on this machine's graphics card";
  const std::string line = "daybreak: no display (none found); use --capture DIR or --headless\n";
  // SDL's offscreen fallback is no display, and the Wayland probe says nothing.
  const auto noDisplay = [](std::map<std::string, std::optional<std::string>> env) {
    // Both variables have to go: with either one left, a test started from a desktop session could
    // find that session's display and open a window.
    env["DISPLAY"] = env["WAYLAND_DISPLAY"] = std::nullopt;
    return env;
  };
  // SDL picks the driver itself here, as SDL_VIDEODRIVER is taken away too. XDG_RUNTIME_DIR goes
  // because a Wayland client looks there for a socket with a default name even without
  // WAYLAND_DISPLAY. The whole of standard error is compared, so a stray message from a library
  // also fails the test.
  const Result fallback = testsupport::RunProgram(
      {.argv = {DAYBREAK_EXE, "--until", "1"},
       .env = noDisplay({{"SDL_VIDEODRIVER", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}})});
  EXPECT_EQ(fallback.code, 1);
  EXPECT_EQ(fallback.err, line);
  const Result x11 =
      testsupport::RunProgram({.argv = {DAYBREAK_EXE, "--until", "1"}, .env = noDisplay({{"SDL_VIDEODRIVER", "x11"}})});
  EXPECT_EQ(x11.code, 1);
  // With a driver asked for by name the reason in the middle of the message may vary, so only the
  // advice at its end is checked. The next check finds the first newline at the very last
  // position, which means exactly one line.
  EXPECT_NE(x11.err.find("; use --capture DIR or --headless"), std::string::npos) << x11.err;
  EXPECT_EQ(x11.err.find('\n'), x11.err.size() - 1) << x11.err;
  // Asked for by name, a driver without a display runs the show unseen.
  const Result asked = testsupport::RunProgram(
      {.argv = {DAYBREAK_EXE, "--until", "0.1", "--no-sound"}, .env = noDisplay({{"SDL_VIDEODRIVER", "dummy"}})});
  EXPECT_EQ(asked.code, 0) << asked.err;
}

TEST(DaybreakRun, UsageErrorsExitWith64AndOneLine) {
  // Only lends its name to the outputs on the command lines below; nothing creates the frames
  // folder or the x files, so the folder must still be empty after all the cases.
  const ScratchDir dir;
  const std::string frames = (dir / "frames").string();
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // Each row holds the arguments and the full line expected, without its newline. Several sit
  // right at a limit: 4294967296 is one more than 32 bits hold, and 75.929 is one millisecond past
  // the end at 1:15.928, or 75.928 s. The pace 0.50 is refused although its value equals the
  // accepted 0.5, so the spelling counts. A changed message or a show of another length needs its
  // rows changed here.
  const Case cases[] = {
      {{"--no-such-option"}, "daybreak: unknown option --no-such-option"},
      {{"stray"}, "daybreak: unexpected argument stray"},
      {{"--until"}, "daybreak: --until: 1 required SECONDS missing"},
      {{"--until", "abc"}, "daybreak: --until: \"abc\" is not a number of seconds"},
      {{"--until", "10s"}, "daybreak: --until: \"10s\" is not a number of seconds"},
      {{"--until", "nan"}, "daybreak: --until: \"nan\" is not a number of seconds"},
      {{"--until", "-1"}, "daybreak: --until: \"-1\" must be 0 or more"},
      {{"--until", "1e19"}, "daybreak: --until: \"1e19\" is more than the clock can hold (at most 1000000000 seconds)"},
      {{"--until", "inf"}, "daybreak: --until: \"inf\" is more than the clock can hold (at most 1000000000 seconds)"},
      {{"--seed", "abc"}, "daybreak: --seed: \"abc\" is not a whole number from 0 to 4294967295"},
      {{"--seed", "-1"}, "daybreak: --seed: \"-1\" is not a whole number from 0 to 4294967295"},
      {{"--seed", "4294967296"}, "daybreak: --seed: \"4294967296\" is not a whole number from 0 to 4294967295"},
      {{"--dir", "/no/such/folder"}, "daybreak: --dir: Directory does not exist: /no/such/folder"},
      {{"--headless", "--capture", frames},
       "daybreak: --headless writes no frames; leave it out with --capture or --video"},
      {{"--headless", "--video", frames + ".mkv"},
       "daybreak: --headless writes no frames; leave it out with --capture or --video"},
      {{"--video", (dir / "x.avi").string()},
       "daybreak: --video: \"" + (dir / "x.avi").string() + "\" must end in .mp4, .mkv, .mov or .webm"},
      {{"--from", "nowhere"}, "daybreak: --from: \"nowhere\" is neither a time nor a step; --list-steps lists them all"},
      {{"--from", "landscpe"},
       "daybreak: --from: \"landscpe\" is neither a time nor a step; the nearest step is \"Landscape\", and "
       "--list-steps lists them all"},
      {{"--from", "-3"}, "daybreak: --from: \"-3\" is not a time: a time is seconds from 0 (44.5) or m:ss.s (0:44.5)"},
      {{"--from", "1:5"}, "daybreak: --from: \"1:5\" is not a time: a time is seconds from 0 (44.5) or m:ss.s (0:44.5)"},
      {{"--headless", "--from", "76"}, "daybreak: --from 76 is past the end of the show, at 1:15.928"},
      {{"--headless", "--from", "75.929"}, "daybreak: --from 75.929 is past the end of the show, at 1:15.928"},
      {{"--headless", "--from", "20", "--until", "10"}, "daybreak: --from 20 is past --until"},
      {{"--headless", "--from", "ObjectParade", "--until", "10"}, "daybreak: --from ObjectParade is past --until"},
      {{"--headless", "--loop"}, "daybreak: --loop is for the window; a run off the clock would never end"},
      {{"--until", "5", "--until", "6"}, "daybreak: --until is given more than once"},
      {{"--capture", "--headless"}, "daybreak: --capture: the value is missing (\"--headless\" is an option)"},
      {{"--wav", "--until", "3"}, "daybreak: --wav: the value is missing (\"--until\" is an option)"},
      {{"--capture", ""}, "daybreak: --capture: the value is empty"},
      {{"--export-assets", ""}, "daybreak: --export-assets: the value is empty"},
      {{"--no-sound", "--wav", (dir / "x.wav").string()}, "daybreak: --no-sound makes no sound; leave it out with --wav"},
      {{"--headless", "--trace-clock"}, "daybreak: --trace-clock adds to a trace; give --trace FILE with it"},
      {{"--headless", "--overwrite"}, "daybreak: --overwrite is for --capture, --video, --wav and --stems; give one of them with it"},
      {{"--speed", "3"}, "daybreak: --speed: \"3\" is not a pace: 0.25 (or 1/4), 0.5 (or 1/2), 1 or 2"},
      {{"--speed", "0.50"}, "daybreak: --speed: \"0.50\" is not a pace: 0.25 (or 1/4), 0.5 (or 1/2), 1 or 2"},
      {{"--capture", frames, "--speed", "0.5"}, "daybreak: --speed is for the window; --capture keeps the show's own pace"},
      {{"--headless", "--speed", "2"}, "daybreak: --speed is for the window; --headless keeps the show's own pace"},
      {{"--video", (dir / "x.mp4").string(), "--speed", "1/2"},
       "daybreak: --speed is for the window; --video keeps the show's own pace"},
      {{"--wav", (dir / "x.wav").string(), "--speed", "1/4"},
       "daybreak: --speed is for the window; --wav keeps the show's own pace"},
  };
  for (const Case& c : cases) {
    const Result r = RunDaybreak(c.args);
    // 64 is EX_USAGE of sysexits.h. It sets a refused command line apart from a run that started
    // and failed, which ends with 1 in the tests below.
    EXPECT_EQ(r.code, 64) << CommandLine(c.args);
    EXPECT_EQ(r.err, c.line + "\n") << CommandLine(c.args);
    EXPECT_EQ(r.out, "") << CommandLine(c.args);
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "a refused command line writes nothing";
}

// An output that would destroy a file the run needs, mix with another
// output or go where it cannot is refused before anything is written: the
// object files, a plain file where a folder is asked for and an earlier
// capture's frames are left as they were.
TEST(DaybreakRun, OutputsThatWouldHarmFilesAreRefused) {
  const ScratchDir dir;
  const fs::path objs = dir / "objs", file = dir / "file", old = dir / "old";
  const std::string video = (dir / "kept.mp4").string(), wav = (dir / "kept.wav").string();
  std::ofstream(video) << "an earlier video";
  std::ofstream(wav) << "an earlier WAV";
  fs::create_directories(objs);
  // The show reads its object files from beside the executable. The cases work on copies, so that
  // a refusal that fails to come costs a scratch file and not the build's own data.
  for (const char* name : {"Pros3.Jaf", "4.Jaf", "1.Jaf", "2.Jaf", "5.Jaf"})
    fs::copy_file(fs::path(DAYBREAK_EXE).parent_path() / name, objs / name);
  // The link's target is relative and so leads to the copy in the same folder. Its own name is not
  // that of an object file: the case that writes to it is refused only if the program follows the
  // link.
  fs::create_symlink("4.Jaf", objs / "link");
  std::ofstream(file) << "x";
  fs::create_directories(old);
  std::ofstream(old / "frame-000000.png") << "an earlier capture";
  std::ofstream(old / "frame-009999.png") << "an earlier capture";
  // Pairs each regular file's path with its contents, so a file added, removed or changed shows up
  // in the comparison. The sort is needed because a directory is listed in no particular order.
  const auto snapshot = [&] {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file()) files.emplace_back(e.path().string(), testsupport::ReadText(e.path()));
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto before = snapshot();
  const std::string o = objs.string(), f = file.string(), d = old.string();
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // The rows cover three kinds of harm: writing over an input, two outputs going to one place, and
  // replacing what is already there. Standard output counts as one place under both its names,
  // \"-\" and /dev/stdout. The object file rows pass --dir, because the files to protect are those
  // of the folder the show reads from.
  const Case cases[] = {
      {{"--dir", o, "--headless", "--wav", o + "/Pros3.Jaf"},
       "daybreak: --wav: " + o + "/Pros3.Jaf is an object file the show reads"},
      {{"--dir", o, "--headless", "--trace", o + "/link"},
       "daybreak: --trace: " + o + "/link is an object file the show reads"},
      {{"--headless", "--wav", f + ".wav", "--trace", f + ".wav"}, "daybreak: --wav and --trace name the same file"},
      {{"--headless", "--wav", "/dev/stdout", "--trace", "/dev/stdout"}, "daybreak: --wav and --trace name the same file"},
      {{"--headless", "--wav", "-", "--trace", "/dev/stdout"}, "daybreak: --wav and --trace name the same file"},
      {{"--capture", f}, "daybreak: --capture: " + f + " is a file, not a folder"},
      {{"--export-assets", f}, "daybreak: --export-assets: " + f + " is a file, not a folder"},
      {{"--capture", d},
       "daybreak: --capture: " + d + " already holds frames (frame-000000.png); add --overwrite to replace them"},
      {{"--video", video, "--until", "1"}, "daybreak: --video: " + video + " already exists; add --overwrite to replace it"},
      {{"--headless", "--wav", wav}, "daybreak: --wav: " + wav + " already exists; add --overwrite to replace it"},
  };
  for (const Case& c : cases) {
    const Result r = RunDaybreak(c.args);
    EXPECT_EQ(r.code, 64) << CommandLine(c.args);
    EXPECT_EQ(r.err, c.line + "\n") << CommandLine(c.args);
    EXPECT_EQ(r.out, "") << CommandLine(c.args);
  }
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(fs::exists(f + ".wav"));

  // With --overwrite the earlier frames go, the folder's other files stay.
  std::ofstream(old / "notes.txt") << "kept";
  // 0.05 s is 3.5 retrace periods, so the run writes only frames 0 to 2. It could not write over
  // frame 9999, whose absence below therefore shows that old frames are removed and not merely
  // replaced number by number.
  const Result r = RunDaybreak({"--capture", d, "--overwrite", "--until", "0.05", "--seed", "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(old / "notes.txt"));
  EXPECT_EQ(host::ReadPngRgb((old / "frame-000000.png").string()).rgb.size(), 320u * 200 * 3);
  EXPECT_FALSE(fs::exists(old / "frame-009999.png"));

  // And a video and a WAV take the place of the files that were there.
  const Result replaced =
      RunDaybreak({"--video", video, "--wav", wav, "--overwrite", "--until", "0.5", "--seed", "1"});
  EXPECT_EQ(replaced.code, 0) << replaced.err;
  EXPECT_NE(testsupport::MediaStreams(video).find("video,"), std::string::npos);
  // A 44-byte header and half a second of sound: 22050 samples at 44100 Hz, four bytes each, 88244
  // bytes in all. The text that was there is far shorter, so the size also shows that it was
  // replaced.
  EXPECT_EQ(fs::file_size(wav), 44u + 4 * 22050);
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

// A run that would replace a file and cannot finish its own leaves the old
// one as it was: the new one is written beside it.
TEST(DaybreakRun, AReplacementThatFailsLeavesTheOldFile) {
  const ScratchDir dir;
  const std::string video = (dir / "show.mp4").string(), wav = (dir / "show.wav").string();
  // Each run must outgrow the 51200-byte limit set below. Two seconds of sound at 44100 Hz and
  // four bytes a sample come to 352800 bytes, so the WAV hits it after about 0.3 s. A much shorter
  // --until would let the runs succeed.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--video", video, "--overwrite", "--until", "2"}, video},
      {{"--headless", "--wav", wav, "--overwrite", "--until", "2"}, wav},
  };
  for (const auto& [args, file] : cases) {
    std::ofstream(file) << "the file that was there";
    std::vector<std::string> argv = args;
    argv.insert(argv.begin(), DAYBREAK_EXE);
    // Beyond this size every write fails, as on a full disk.
    const Result r = testsupport::RunProgram({.argv = argv, .limits = {{RLIMIT_FSIZE, 51200}}});
    EXPECT_EQ(r.code, 1) << CommandLine(args);
    // The error names the file the user asked for, not the .part file that the write really failed
    // on.
    EXPECT_EQ(r.err, "daybreak: cannot write " + file + ": File too large\n") << CommandLine(args);
    EXPECT_EQ(testsupport::ReadText(file), "the file that was there") << CommandLine(args);
    EXPECT_FALSE(fs::exists(file + ".part")) << CommandLine(args);
  }
}

// With the sound on standard output ("-" or /dev/stdout), the closing
// lines go to standard error: the WAV holds nothing but sound, the samples
// of a WAV written to a file. Into a pipe its header gives sox's mark for a
// length not known; into a file, what is there.
TEST(DaybreakRun, SoundOnStandardOutputCarriesNoText) {
  const ScratchDir dir;
  const std::string lines = "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n";
  const std::string wav = (dir / "show.wav").string(), reference = (dir / "reference.wav").string();
  // The same seed as in the cases below, so that the samples can be compared byte for byte.
  ASSERT_EQ(testsupport::RunProgram({.argv = {DAYBREAK_EXE, "--headless", "--seed", "1", "--wav", reference}}).code, 0);
  const std::string want = testsupport::ReadText(reference);
  ASSERT_GT(want.size(), 44u);
  struct Case {
    std::string what, wav;
    Stream out;
  };
  // The words in the first column are not only labels: the loop takes a row for a pipe when they
  // begin with \"a pipe\", and that decides where the sound is read from and which header is
  // expected.
  const Case cases[] = {
      {"a pipe", "/dev/stdout", Stream::Capture()},
      {"a pipe, as -", "-", Stream::Capture()},
      {"a file that standard output also goes to", wav, Stream::File(wav)},
      {"a file, as -", "-", Stream::File(wav)},
  };
  for (const Case& c : cases) {
    const std::string& what = c.what;
    const bool pipe = what.starts_with("a pipe");
    // Run inside the scratch folder so that a \"-\" wrongly taken for a file name would make a
    // file there, which the check after the loop looks for.
    const Result r = testsupport::RunProgram(
        {.argv = {DAYBREAK_EXE, "--headless", "--seed", "1", "--wav", c.wav}, .dir = dir, .out = c.out});
    EXPECT_EQ(r.code, 0) << what;
    EXPECT_EQ(r.err, lines) << what;
    const std::string sound = pipe ? r.out : testsupport::ReadText(wav);
    ASSERT_EQ(sound.size(), want.size()) << what;
    EXPECT_TRUE(sound.compare(44, std::string::npos, want, 44) == 0) << what << ": not the samples of the file";
    if (pipe) {
      // Everything in the header but its two length fields, at bytes 4 to 7 and 40 to 43, has to
      // match the file's header.
      EXPECT_EQ(sound.substr(0, 4) + sound.substr(8, 32), want.substr(0, 4) + want.substr(8, 32)) << what;
      // Little-endian 0x7FFFF024, which is 36 more than the 0x7FFFF000 in the data length below:
      // the outer length also counts the 36 header bytes that lie between its own end and the
      // first sample. The explicit size of 4 matters for the data length, whose first byte is zero
      // and would otherwise end the string.
      EXPECT_EQ(sound.substr(4, 4), std::string("\x24\xf0\xff\x7f", 4)) << what;
      EXPECT_EQ(sound.substr(40, 4), std::string("\x00\xf0\xff\x7f", 4)) << what << ": the length not known";
    } else {
      EXPECT_EQ(sound.substr(0, 44), want.substr(0, 44)) << what;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "-"));
}

// Where the files cannot be written, the run says so in one line with the
// system's reason, exits 1, and leaves no partial file behind.
TEST(DaybreakRun, FailedWritesAreReportedAndLeaveNoPartialFiles) {
  const ScratchDir dir;
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::vector<std::pair<int, rlim_t>> limits;
    std::string message;
    int code;
    Stream out = Stream::Capture();
  };
  // A file size limit makes every write to a file beyond that size fail, as
  // on a full disk (the intro takes the signal that would kill it for the
  // error). Standard error is a pipe, which no file size limit reaches.
  const auto fileSize = [](rlim_t bytes) { return std::vector<std::pair<int, rlim_t>>{{RLIMIT_FSIZE, bytes}}; };
  const std::string d = dir.string();
  // The limits are chosen to strike at different points: 0 stops the first byte of the first
  // frame, and 30720 lets the export finish module.mod (19886 bytes) but not picture1.rix. Writes
  // to /dev/full always fail with \"no space left\", which gives that error without filling a
  // disk. Rows that name no stream have their standard output captured.
  const Case cases[] = {
      {"capture", {"--capture", d + "/frames", "--until", "0.2"}, fileSize(0),
       "daybreak: cannot write " + d + "/frames/frame-000000.png: File too large", 1},
      // Two seconds of video (some 130 KB) go past the limit.
      {"video", {"--video", d + "/show.mp4", "--until", "2"}, fileSize(102400),
       "daybreak: cannot write " + d + "/show.mp4: File too large", 1},
      {"export", {"--export-assets", d + "/assets"}, fileSize(30720),
       "daybreak: cannot write " + d + "/assets/picture1.rix: File too large", 1},
      {"wav", {"--headless", "--until", "2", "--wav", d + "/show.wav"}, fileSize(51200),
       "daybreak: cannot write " + d + "/show.wav: File too large", 1},
      {"trace", {"--headless", "--until", "0.2", "--trace", "/dev/full"}, {},
       "daybreak: cannot write the trace /dev/full: No space left on device", 1},
      {"wav on a full disk", {"--headless", "--until", "0.2", "--wav", "/dev/full"}, {},
       "daybreak: cannot write /dev/full: No space left on device", 1},
      // The closing lines cannot be written: their run-time error comes on standard error.
      {"console", {"--headless", "--no-sound"}, {}, "Runtime error 101: disk write error", 101,
       Stream::File("/dev/full")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = c.args;
    argv.insert(argv.begin(), DAYBREAK_EXE);
    const Result r = testsupport::RunProgram({.argv = argv, .out = c.out, .limits = c.limits});
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.err, c.message + "\n") << c.what;
    EXPECT_EQ(r.out, "") << c.what;
  }
  // Goes through subfolders too, as the frames and the exported assets are written one level down.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  EXPECT_FALSE(fs::exists(dir / "show.mp4"));
  // What the export did write is whole.
  EXPECT_EQ(fs::file_size(dir / "assets" / "module.mod"), 19886u);
  // The file on which the export ran into its limit: it must be gone altogether, not left cut
  // short.
  EXPECT_FALSE(fs::exists(dir / "assets" / "picture1.rix"));
}

// Standard output is a pipe whose reader has gone: the closing lines fail as
// any write does, with the run-time error for it, not a silent death.
TEST(DaybreakRun, AClosedPipeOnStandardOutputIsAWriteError) {
  testsupport::PipeEnds pipe = testsupport::Pipe();
  // Closed before the program starts, so that its first write already finds no reader and the
  // result does not depend on timing.
  pipe.read.Reset();
  const Result r = testsupport::RunProgram(
      {.argv = {DAYBREAK_EXE, "--headless", "--no-sound"}, .out = Stream::Descriptor(pipe.write.Get())});
  // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process. Checked
  // first, because the exit code and the message mean something only if the program ended by
  // itself.
  ASSERT_EQ(r.signal, 0) << "killed by signal " << r.signal;
  EXPECT_EQ(r.code, 101);
  EXPECT_EQ(r.err, "Runtime error 101: disk write error\n");
}

// Under a memory limit that leaves no room for the encoding threads'
// stacks, the capture encodes its frames itself.
TEST(DaybreakRun, CaptureWithoutRoomForThreadsStillWritesItsFrames) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run under a memory limit";
#endif
  const ScratchDir dir;
  // RLIMIT_AS bounds address space, and a thread's stack takes its full size of that when the
  // thread is created, used or not. At 30000 KB the program itself still runs while the threads
  // cannot start. The empty standard error below means that it falls back without a word.
  const Result r = testsupport::RunProgram({.argv = {DAYBREAK_EXE, "--capture", dir.string(), "--until", "0.3", "--seed", "1"},
                                            .limits = {{RLIMIT_AS, 30000 * 1024}}});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (int n = 0; n <= 20; ++n) EXPECT_TRUE(fs::exists(dir / host::FrameFileName(uint64_t(n)))) << n;
}

TEST(DaybreakRun, VideoContainersGetCodecsTheyTake) {
  const ScratchDir dir;
  // The name in capitals checks that the ending is matched whatever its case. WebM does not take
  // H.264 or AAC, so it has to get VP9 and Opus, while the other two share one pair of codecs.
  const std::pair<const char*, const char*> cases[] = {{"show.mp4", "h264,video,"}, {"SHOW.MOV", "h264,video,"},
                                                       {"show.webm", "vp9,video,"}};
  for (const auto& [name, codec] : cases) {
    const Result r = RunDaybreak({"--video", (dir / name).string(), "--until", "0.1", "--seed", "1"});
    EXPECT_EQ(r.code, 0) << name << ": " << r.err;
    const std::string streams = testsupport::MediaStreams(dir / name);
    EXPECT_NE(streams.find(codec), std::string::npos) << name << ": " << streams;
    EXPECT_NE(streams.find(std::string(name).ends_with("webm") ? "opus,audio," : "aac,audio,"), std::string::npos)
        << name << ": " << streams;
  }
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

TEST(DaybreakRun, VideoWithoutFfmpegStopsBeforeTheShow) {
  const ScratchDir dir;
  // No --until is given: a run that got past the search for ffmpeg would play to the end and print
  // the closing lines, which the check for empty output would catch.
  const Result r = testsupport::RunProgram(
      {.argv = {DAYBREAK_EXE, "--video", (dir / "show.mkv").string()}, .env = {{"PATH", "/no/such/folder"}}});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "daybreak: --video needs the ffmpeg program, and there is none on the PATH\n");
  EXPECT_EQ(r.out, "") << "the show did not run";
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(DaybreakRun, HelpAndVersion) {
  const Result help = RunDaybreak({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* option : {"--capture", "--headless", "--until", "--trace", "--trace-clock", "--dir", "--no-sound",
                             "--seed", "--wav"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const Result version = RunDaybreak({"--version"});
  EXPECT_EQ(version.code, 0);
  // Only the start is compared, so a new version number does not break the test.
  EXPECT_EQ(version.out.rfind("daybreak ", 0), 0u);
}
