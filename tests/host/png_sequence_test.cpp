// Frames written by the capture's worker threads: every frame given ends up
// in its file, bit for bit, in frame order, however many threads could be
// started; a failed write stops the run there and leaves no partial file and
// no frame after it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/picture/frame.h"
#include "host/png/png_file.h"
#include "host/writers/png_sequence.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

struct TestFrame {
  std::vector<uint8_t> pixels;
  machine::Palette dac;
};

// Frames unlike each other: different pixels and palettes, some flat.
TestFrame Picture(int n) {
  TestFrame f{std::vector<uint8_t>(host::FramePixels), {}};
  for (int i = 0; i < 768; ++i) f.dac[size_t(i)] = uint8_t((i * (n + 3)) & 63);
  for (int i = 0; i < host::FramePixels; ++i) f.pixels[size_t(i)] = uint8_t(n % 3 == 0 ? n : (i * (n + 1)) >> 5);
  return f;
}

// In every ten frames a still and the frames nearly like it: frame 4 shown
// three times, then its pixels under a palette changed in one entry, then
// that with its last pixel changed.
TestFrame MakeFrame(int n) {
  const int first = n - n % 10;
  switch (n % 10) {
    case 5:
    case 6: return Picture(first + 4);
    case 7: {
      TestFrame f = Picture(first + 4);
      f.dac[size_t(3 * f.pixels[0])] ^= 1;
      return f;
    }
    case 8: {
      TestFrame f = MakeFrame(n - 1);
      f.pixels.back() ^= 1;
      return f;
    }
    default: return Picture(n);
  }
}

std::vector<uint8_t> Rgb(const TestFrame& f) {
  std::vector<uint8_t> rgb(size_t(host::FramePixels) * 3);
  host::FrameToRgb24(f.pixels.data(), f.dac, rgb.data());
  return rgb;
}

// Worker threads asked for and how many of them the system lets start (as
// under a memory limit): with none, the frames are encoded by the caller.
struct Workers {
  int asked, started;
};
void PrintTo(const Workers& w, std::ostream* os) { *os << w.started << " of " << w.asked << " started"; }

class PngSequenceTest : public ::testing::TestWithParam<Workers> {
 protected:
  std::string File(int n) const { return (dir / host::FrameFileName(uint64_t(n))).string(); }

  host::PngSequence Sequence() {
    return host::PngSequence(dir.string(), host::FrameFileName, GetParam().asked,
                             [this](std::function<void()> work) {
                               if (started == GetParam().started)
                                 throw std::system_error(EAGAIN, std::generic_category(), "thread");
                               ++started;
                               return std::thread(std::move(work));
                             });
  }

  const testsupport::ScratchDir dir;
  int started = 0;
};

TEST_P(PngSequenceTest, EveryFrameIsWrittenAsItWasGiven) {
  constexpr int Frames = 40;
  {
    host::PngSequence files = Sequence();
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
    host::PngSequence files = Sequence();
    for (int n = 0; n < 12; ++n) {
      const TestFrame f = MakeFrame(n);
      files.Add(uint64_t(n), f.pixels.data(), f.dac);
    }
  }   // as when Ctrl-C ends the show
  for (int n = 0; n < 12; ++n) ASSERT_EQ(host::ReadPngRgb(File(n)).rgb, Rgb(MakeFrame(n))) << "frame " << n;
}

// The frame that cannot be written is one of its own (7) or a repeat (15).
TEST_P(PngSequenceTest, AFailedWriteEndsTheRunWithNoGapAndNoPartialFile) {
  for (const int failing : {7, 15}) {
    SCOPED_TRACE("frame " + std::to_string(failing) + " fails");
    fs::remove_all(dir);
    fs::create_directories(dir);
    started = 0;
    // A folder has taken the partial file's name.
    fs::create_directories(File(failing) + ".part");
    bool thrown = false;
    try {
      host::PngSequence files = Sequence();
      for (int n = 0; n < 40; ++n) {
        const TestFrame f = MakeFrame(n);
        files.Add(uint64_t(n), f.pixels.data(), f.dac);
      }
      files.Finish();
    } catch (const std::runtime_error& e) {
      thrown = true;
      EXPECT_EQ(std::string(e.what()), "cannot write " + File(failing) + ": Is a directory");
    }
    EXPECT_TRUE(thrown);
    for (int n = 0; n < failing; ++n) ASSERT_EQ(host::ReadPngRgb(File(n)).rgb, Rgb(MakeFrame(n))) << "frame " << n;
    for (int n = failing; n < 40; ++n) EXPECT_FALSE(fs::exists(File(n))) << "frame " << n;
    for (int n = failing + 1; n < 40; ++n) EXPECT_FALSE(fs::exists(File(n) + ".part")) << "frame " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, PngSequenceTest,
                         ::testing::Values(Workers{1, 1}, Workers{2, 2}, Workers{4, 4}, Workers{8, 8}, Workers{4, 1},
                                           Workers{4, 0}),
                         [](const ::testing::TestParamInfo<Workers>& info) {
                           return std::to_string(info.param.asked) + "Threads" + std::to_string(info.param.started) +
                                  "Started";
                         });

}  // namespace
