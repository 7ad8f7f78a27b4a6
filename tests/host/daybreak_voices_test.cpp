// The show's song taken apart from the command line: --mute leaves channels
// out of the sound and nothing else, --stems writes each channel beside the
// mix.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/picture/crc32.h"
#include "host/png/png_file.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"
#include "tests/support/wav.h"

namespace fs = std::filesystem;
using testsupport::Result;
using testsupport::WavSamples;

namespace {

Result RunDaybreak(std::vector<std::string> args) {
  args.insert(args.begin(), DAYBREAK_EXE);
  return testsupport::RunProgram({.argv = args});
}

std::map<uint64_t, uint32_t> GoldenFrames() {
  std::map<uint64_t, uint32_t> crcs;
  std::istringstream in(testsupport::ReadText(GOLDEN_DIR "/seed-1.txt"));
  uint64_t retrace = 0;
  std::string hex;
  while (in >> retrace >> hex) crcs[retrace] = uint32_t(std::stoul(hex, nullptr, 16));
  return crcs;
}

// The stems summed, before the clipping of a mix, less the channels muted.
std::vector<int> StemSum(const std::array<std::vector<int16_t>, 4>& stems, unsigned muted = 0) {
  std::vector<int> sum(stems[0].size(), 0);
  for (size_t c = 0; c < 4; ++c)
    if (!(muted >> c & 1))
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += stems[c][i];
  return sum;
}

// The mix is the sum wherever it did not clip, and clipped where it did.
void ExpectMixOf(const std::vector<int16_t>& mix, const std::vector<int>& sum, const char* what) {
  ASSERT_EQ(mix.size(), sum.size()) << what;
  for (size_t i = 0; i < mix.size(); ++i)
    ASSERT_EQ(mix[i], std::clamp(sum[i], -32768, 32767)) << what << ", sample " << i;
}

}  // namespace

// Every frame of a capture with a channel muted is the golden table's; the
// sound is the stems of the whole mix without that channel.
TEST(DaybreakVoices, MutedCaptureKeepsEveryFrameAndLosesOneChannel) {
  const testsupport::ScratchDir dir;
  const Result muted = RunDaybreak({"--seed", "1", "--capture", (dir / "frames").string(), "--mute", "2", "--wav",
                                    (dir / "muted.wav").string()});
  ASSERT_EQ(muted.code, 0) << muted.err;
  const Result whole = RunDaybreak({"--seed", "1", "--headless", "--wav", (dir / "whole.wav").string(), "--stems",
                                    (dir / "stems").string()});
  ASSERT_EQ(whole.code, 0) << whole.err;

  const std::map<uint64_t, uint32_t> golden = GoldenFrames();
  ASSERT_EQ(golden.size(), 5315u);
  for (const auto& [retrace, crc] : golden) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(retrace));
    const host::RgbImage frame = host::ReadPngRgb((dir / "frames" / name).string());
    ASSERT_EQ(host::Crc32(frame.rgb.data(), frame.rgb.size()), crc) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "frames" / "frame-005315.png"));

  const std::vector<int16_t> mixed = WavSamples(dir / "whole.wav"), lessTwo = WavSamples(dir / "muted.wav");
  std::array<std::vector<int16_t>, 4> stems;
  for (size_t c = 0; c < 4; ++c) {
    stems[c] = WavSamples(dir / "stems" / ("voice-" + std::to_string(c + 1) + ".wav"));
    ASSERT_EQ(stems[c].size(), mixed.size()) << "voice " << c + 1;
    EXPECT_GT(*std::max_element(stems[c].begin(), stems[c].end()), 3000) << "voice " << c + 1 << " is heard";
  }
  ASSERT_GT(mixed.size(), 2u * 75 * 44100);
  ExpectMixOf(mixed, StemSum(stems), "the whole mix");
  ExpectMixOf(lessTwo, StemSum(stems, 0b0010), "the mix without channel 2");
  EXPECT_NE(lessTwo, mixed);
}

// The stems of a run that is cut short and starts late are as long as its
// mix, and a muted channel's stem is silence.
TEST(DaybreakVoices, StemsFollowTheMixFromWhereItStarts) {
  const testsupport::ScratchDir dir;
  const Result r = RunDaybreak({"--seed", "1", "--headless", "--from", "TitleReveal", "--until", "20", "--mute", "4,1",
                                "--wav", (dir / "mix.wav").string(), "--stems", (dir / "new" / "stems").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<int16_t> mix = WavSamples(dir / "mix.wav");
  ASSERT_GT(mix.size(), 2u * 44100);
  std::array<std::vector<int16_t>, 4> stems;
  for (size_t c = 0; c < 4; ++c) {
    stems[c] = WavSamples(dir / "new" / "stems" / ("voice-" + std::to_string(c + 1) + ".wav"));
    ASSERT_EQ(stems[c].size(), mix.size()) << "voice " << c + 1;
  }
  EXPECT_EQ(stems[0], std::vector<int16_t>(mix.size(), 0));
  EXPECT_EQ(stems[3], std::vector<int16_t>(mix.size(), 0));
  ExpectMixOf(mix, StemSum(stems), "the mix");
}

// In the window, in real time, the stems are recorded as the WAV is.
TEST(DaybreakVoices, TheWindowRecordsStemsBesideItsWav) {
  const testsupport::ScratchDir dir;
  const Result r = testsupport::RunProgram(
      {.argv = {DAYBREAK_EXE, "--seed", "1", "--until", "1.5", "--mute", "3", "--wav", (dir / "mix.wav").string(),
                "--stems", dir.string()},
       .env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<int16_t> mix = WavSamples(dir / "mix.wav");
  ASSERT_GT(mix.size(), 2u * 44100);
  std::array<std::vector<int16_t>, 4> stems;
  for (size_t c = 0; c < 4; ++c) {
    stems[c] = WavSamples(dir / ("voice-" + std::to_string(c + 1) + ".wav"));
    ASSERT_EQ(stems[c].size(), mix.size()) << "voice " << c + 1;
  }
  EXPECT_EQ(stems[2], std::vector<int16_t>(mix.size(), 0));
  ExpectMixOf(mix, StemSum(stems), "the mix");
}

TEST(DaybreakVoices, BadListsAndStemsThatCannotBeAreRefused) {
  const testsupport::ScratchDir dir;
  const std::string file = (dir / "file").string();
  std::ofstream(file) << "x";
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"--mute", "5"}, "daybreak: --mute: \"5\" is not a list of channels 1 to 4, each once, such as 2,4"},
      {{"--mute", "2,2"}, "daybreak: --mute: \"2,2\" is not a list of channels 1 to 4, each once, such as 2,4"},
      {{"--stems", (dir / "s").string(), "--no-sound", "--headless"},
       "daybreak: --no-sound makes no sound; leave it out with --stems"},
      {{"--stems", file, "--headless"}, "daybreak: --stems: " + file + " is a file, not a folder"},
      {{"--stems", dir.string(), "--wav", (dir / "voice-3.wav").string(), "--headless"},
       "daybreak: --wav and --stems name the same file"},
  };
  for (const Case& c : cases) {
    const Result r = RunDaybreak(c.args);
    EXPECT_EQ(r.code, 64) << testsupport::CommandLine(c.args);
    EXPECT_EQ(r.err, c.line + "\n") << testsupport::CommandLine(c.args);
  }
  EXPECT_FALSE(fs::exists(dir / "s"));
}

// Stems already there are written over only with --overwrite, and then each
// new one takes its place only once it is complete, as a WAV's does.
TEST(DaybreakVoices, StemsReplaceFilesOnlyWithOverwrite) {
  const testsupport::ScratchDir dir;
  const std::string stems = dir.string(), old = (dir / "voice-3.wav").string();
  const std::string was = "the file that was there";
  std::ofstream(old) << was;
  const Result refused = RunDaybreak({"--headless", "--until", "1", "--stems", stems});
  EXPECT_EQ(refused.code, 64);
  EXPECT_EQ(refused.err, "daybreak: --stems: " + old + " already exists; add --overwrite to replace it\n");
  EXPECT_FALSE(fs::exists(dir / "voice-1.wav")) << "a refused run writes no stem";

  // Beyond this size every write fails, as on a full disk: the old stem stays.
  const Result failed = testsupport::RunProgram(
      {.argv = {DAYBREAK_EXE, "--headless", "--until", "2", "--stems", stems, "--overwrite"},
       .limits = {{RLIMIT_FSIZE, 51200}}});
  EXPECT_EQ(failed.code, 1);
  EXPECT_EQ(failed.err.rfind("daybreak: cannot write " + stems + "/voice-", 0), 0u) << failed.err;
  EXPECT_NE(failed.err.find(".wav: File too large\n"), std::string::npos) << failed.err;
  EXPECT_EQ(testsupport::ReadText(old), was);

  const Result replaced = RunDaybreak({"--headless", "--until", "1", "--stems", stems, "--overwrite"});
  ASSERT_EQ(replaced.code, 0) << replaced.err;
  EXPECT_EQ(WavSamples(old).size(), 2u * 44100);
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}
