// The video writer with ffmpeg. What it is given comes out whole and
// together: flashes in the picture and clicks in the sound, given at the same
// moments of the show, are found at the same times in the file. An ffmpeg
// that fails (stand-ins here) is one line and leaves no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/picture/frame.h"
#include "host/writers/video_file.h"
#include "tests/support/media.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

constexpr int Fps = 70, Rate = 44100, SamplesPerFrame = Rate / Fps;
constexpr int Frames = 140;
constexpr int Flashes[] = {10, 130};   // white frames, each with a click in its sound

bool Flash(int frame) { return frame == Flashes[0] || frame == Flashes[1]; }

// Black frames but the flashes, each after its sound as the show gives them;
// silence but the clicks at the start of the flashes' sound.
void Write(const fs::path& file) {
  host::VideoWriter video(file.string());
  std::vector<uint8_t> rgb(size_t(host::FramePixels) * 3);
  std::vector<int16_t> sound(2 * SamplesPerFrame);
  for (int n = 0; n < Frames; ++n) {
    std::fill(sound.begin(), sound.end(), 0);
    if (Flash(n)) std::fill_n(sound.begin(), 80, 20000);
    video.Sound(sound.data(), SamplesPerFrame);
    std::fill(rgb.begin(), rgb.end(), Flash(n) ? 255 : 0);
    video.Frame(rgb.data());
  }
  video.Finish();
}

// The values of the lines "...key=value" that ffprobe prints.
std::vector<double> Values(const std::string& probe, const std::string& key) {
  std::vector<double> values;
  std::istringstream lines(probe);
  for (std::string line; std::getline(lines, line);)
    if (const size_t at = line.find(key + "="); at != std::string::npos)
      values.push_back(std::atof(line.c_str() + at + key.size() + 1));
  return values;
}

std::string Probe(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"ffprobe", "-v", "error"};
  argv.insert(argv.end(), args.begin(), args.end());
  return testsupport::RunProgram({.argv = argv}).out;
}

// When the white frames are shown, by the frames' times as decoded.
std::vector<double> FlashTimes(const fs::path& file) {
  const std::string probe = Probe({"-f", "lavfi", "-i", "movie=" + file.string() + ",signalstats", "-show_entries",
                                   "frame=pts_time:frame_tags=lavfi.signalstats.YAVG", "-of", "default=nw=1"});
  const std::vector<double> times = Values(probe, "pts_time"), brightness = Values(probe, "YAVG");
  std::vector<double> flashes;
  for (size_t i = 0; i < times.size() && i < brightness.size(); ++i)
    if (brightness[i] > 128) flashes.push_back(times[i]);
  return flashes;
}

// When each click begins: the end of the silence before it.
std::vector<double> ClickTimes(const fs::path& file) {
  const std::string probe =
      Probe({"-f", "lavfi", "-i", "amovie=" + file.string() + ",silencedetect=noise=0.05:duration=0.005",
             "-show_entries", "frame_tags=lavfi.silence_end", "-of", "default=nw=1"});
  return Values(probe, "lavfi.silence_end");
}

// The sound decoded, in samples at 44,100 Hz.
size_t SoundSamples(const fs::path& file) {
  return testsupport::RunProgram({.argv = {"ffmpeg", "-v", "error", "-i", file.string(), "-map", "0:a", "-f", "s16le",
                                           "-ac", "1", "-ar", "44100", "-"}})
             .out.size() / 2;
}

}  // namespace

TEST(VideoWriter, PictureAndSoundStartTogetherAndLastAsLongAsGiven) {
  const testsupport::ScratchDir dir;
  struct Case {
    const char* name;
    const char* streams;   // ffprobe's codec,type,width,height,frames, and codec,type of the sound
  };
  const Case cases[] = {
      {"show.mp4", "h264,video,1600,1200,140\naac,audio,"},
      {"show.mkv", "h264,video,1600,1200,140\naac,audio,"},
      {"show.webm", "vp9,video,1600,1200,140\nopus,audio,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / c.name;
    Write(file);
    const std::string streams = testsupport::MediaStreams(file, "codec_name,codec_type,width,height,nb_read_frames");
    EXPECT_EQ(streams.rfind(c.streams, 0), 0u) << streams;
    // Closer than a frame: the WebM muxer puts the picture 7 ms after the
    // sound to make room for the Opus encoder's lead-in.
    const std::vector<double> flashes = FlashTimes(file), clicks = ClickTimes(file);
    ASSERT_EQ(flashes.size(), std::size(Flashes));
    ASSERT_EQ(clicks.size(), std::size(Flashes));
    for (size_t i = 0; i < flashes.size(); ++i) {
      EXPECT_NEAR(flashes[i], clicks[i], 0.010) << "flash " << i;
      EXPECT_NEAR(flashes[i] - flashes[0], double(Flashes[i] - Flashes[0]) / Fps, 0.001) << "flash " << i;
    }
    // Every sample given. AAC adds up to two packets of 1,024 samples: the
    // rest of the last one, and in Matroska its lead-in (the picture starts
    // as much later there).
    const size_t samples = SoundSamples(file);
    EXPECT_GE(samples, size_t(Frames * SamplesPerFrame));
    EXPECT_LE(samples, size_t(Frames * SamplesPerFrame + 2048));
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
  }
}

// Stand-ins for an ffmpeg that fails, each first leaving a partial file
// where ffmpeg writes (its last argument, after "file:").
TEST(VideoWriter, AFailingFfmpegIsOneLineAndLeavesNoFile) {
  const testsupport::ScratchDir dir;
  const fs::path file = dir / "show.mp4";
  const std::string f = file.string();
  struct Case {
    const char* what;
    std::string script, message;
  };
  const Case cases[] = {
      {"fails at once", "echo \"Unknown encoder 'libx264'\" >&2; exit 1",
       "ffmpeg could not write " + f + ": Unknown encoder 'libx264'"},
      // As ffmpeg does, it waits for its inputs to end before it exits.
      {"full disk",
       "echo 'av_interleaved_write_frame(): No space left on device' >&2\n"
       "echo 'Error writing trailer of file:" + f + ".part: No space left on device' >&2\n"
       "cat <&3 >/dev/null; exit 1",
       "cannot write " + f + ": No space left on device"},
      {"file size limit", "head -c 300000 >/dev/null; kill -XFSZ $$", "cannot write " + f + ": File too large"},
      {"killed", "head -c 300000 >/dev/null; kill -KILL $$", "ffmpeg could not write " + f + ": Killed"},
  };
  const std::string path = std::getenv("PATH");
  setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream script(dir / "ffmpeg");
      script << "#!/bin/sh\nfor a; do out=$a; done; echo partial >\"${out#file:}\"\n" << c.script << "\n";
    }
    fs::permissions(dir / "ffmpeg", fs::perms::owner_all);
    std::string message;
    try {
      Write(file);
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(f + ".part"));
  }
  setenv("PATH", path.c_str(), 1);
}
