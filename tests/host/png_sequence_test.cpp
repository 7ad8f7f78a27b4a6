// Frames written by the capture's worker threads: every frame given ends up
// in its file, bit for bit, in frame order; a failed write stops the run
// there and leaves no partial file and no frame after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/capture/capture_host.h"
#include "host/frame.h"
#include "host/capture/png_file.h"
#include "host/capture/png_sequence.h"
#include "tests/support/program.h"

namespace fs = std::filesystem;

namespace {

struct TestFrame {
  std::vector<uint8_t> pixels;
  machine::Palette dac;
};

// Frames unlike each other: different pixels and palettes, some flat.
TestFrame MakeFrame(int n) {
  TestFrame f{std::vector<uint8_t>(host::FramePixels), {}};
  for (int i = 0; i < 768; ++i) f.dac[size_t(i)] = uint8_t((i * (n + 3)) & 63);
  for (int i = 0; i < host::FramePixels; ++i) f.pixels[size_t(i)] = uint8_t(n % 3 == 0 ? n : (i * (n + 1)) >> 5);
  return f;
}

std::vector<uint8_t> Rgb(const TestFrame& f) {
  std::vector<uint8_t> rgb(size_t(host::FramePixels) * 3);
  host::FrameToRgb24(f.pixels.data(), f.dac, rgb.data());
  return rgb;
}

class PngSequenceTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    dir = testsupport::ScratchPath("png-sequence-test");
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(int n) const { return (dir / host::FrameFileName(uint64_t(n))).string(); }
  fs::path dir;
};

TEST_P(PngSequenceTest, EveryFrameIsWrittenAsItWasGiven) {
  constexpr int Frames = 40;
  {
    host::PngSequence files(dir.string(), host::FrameFileName, GetParam());
    for (int n = 0; n < Frames; ++n) {
      const TestFrame f = MakeFrame(n);
      files.Add(uint64_t(n), f.pixels.data(), f.dac);
    }
    files.Finish();
  }
  for (int n = 0; n < Frames; ++n) {
    const host::RgbImage back = host::ReadPngRgb(File(n));
    ASSERT_EQ(back.width, host::FrameWidth);
    ASSERT_EQ(back.height, host::FrameHeight);
    ASSERT_EQ(back.rgb, Rgb(MakeFrame(n))) << "frame " << n;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), Frames);
}

TEST_P(PngSequenceTest, FramesGivenBeforeAnEndWithoutFinishAreStillWritten) {
  {
    host::PngSequence files(dir.string(), host::FrameFileName, GetParam());
    for (int n = 0; n < 12; ++n) {
      const TestFrame f = MakeFrame(n);
      files.Add(uint64_t(n), f.pixels.data(), f.dac);
    }
  }   // as when Ctrl-C ends the show
  for (int n = 0; n < 12; ++n) ASSERT_EQ(host::ReadPngRgb(File(n)).rgb, Rgb(MakeFrame(n))) << "frame " << n;
}

TEST_P(PngSequenceTest, AFailedWriteEndsTheRunWithNoGapAndNoPartialFile) {
  // Frame 7 cannot be written: a folder has taken its partial file's name.
  fs::create_directories(File(7) + ".part");
  bool thrown = false;
  try {
    host::PngSequence files(dir.string(), host::FrameFileName, GetParam());
    for (int n = 0; n < 40; ++n) {
      const TestFrame f = MakeFrame(n);
      files.Add(uint64_t(n), f.pixels.data(), f.dac);
    }
    files.Finish();
  } catch (const std::runtime_error& e) {
    thrown = true;
    EXPECT_EQ(std::string(e.what()), "cannot write " + File(7) + ": Is a directory");
  }
  EXPECT_TRUE(thrown);
  for (int n = 0; n < 7; ++n) ASSERT_EQ(host::ReadPngRgb(File(n)).rgb, Rgb(MakeFrame(n))) << "frame " << n;
  for (int n = 7; n < 40; ++n) EXPECT_FALSE(fs::exists(File(n))) << "frame " << n;
  for (int n = 8; n < 40; ++n) EXPECT_FALSE(fs::exists(File(n) + ".part")) << "frame " << n;
}

INSTANTIATE_TEST_SUITE_P(Threads, PngSequenceTest, ::testing::Values(1, 2, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Threads";
                         });

}  // namespace
