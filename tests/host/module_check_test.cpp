#include "host/modplay/module_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/music/module_builder.h"

namespace {

musictest::TestModule OldLayout() {
  musictest::TestModule m;
  m.signature = "";
  m.samples[0] = musictest::MakeSample(16);
  return m;
}

}  // namespace

TEST(ModuleCheck, TakesTheLayoutsTheLoaderReadsAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void(musictest::TestModule&)> change;
    bool looksRight;
  };
  const Case cases[] = {
      {"15 samples", [](musictest::TestModule&) {}, true},
      {"M.K.", [](musictest::TestModule& m) { m.signature = "M.K."; }, true},
      {"M!K!", [](musictest::TestModule& m) { m.signature = "M!K!"; }, true},
      {"a signature of more channels", [](musictest::TestModule& m) { m.signature = "8CHN", m.channels = 8; }, false},
      {"song length 128", [](musictest::TestModule& m) { m.songLength = 128; }, true},
      {"song length 0", [](musictest::TestModule& m) { m.songLength = 0; }, false},
      {"song length 129", [](musictest::TestModule& m) { m.songLength = 129; }, false},
      {"order 127 past the song", [](musictest::TestModule& m) { m.orders[127] = 127; }, true},
      {"order 128 past the song", [](musictest::TestModule& m) { m.orders[127] = 128; }, false},
      {"finetune 15", [](musictest::TestModule& m) { m.samples[14].finetune = 15; }, true},
      {"finetune 16", [](musictest::TestModule& m) { m.samples[14].finetune = 16; }, false},
      {"volume 64", [](musictest::TestModule& m) { m.samples[0].volume = 64; }, true},
      {"volume 65", [](musictest::TestModule& m) { m.samples[0].volume = 65; }, false},
  };
  for (const Case& c : cases) {
    musictest::TestModule m = OldLayout();
    c.change(m);
    const std::vector<uint8_t> bytes = m.Bytes();
    EXPECT_EQ(host::LooksLikeModule(bytes.data(), bytes.size()), c.looksRight) << c.what;
  }
}

TEST(ModuleCheck, RefusesTextAndShortHeaders) {
  std::string text;
  while (text.size() < 3000) text += "Twinkle, twinkle, little star. ";
  EXPECT_FALSE(host::LooksLikeModule(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  std::vector<uint8_t> header = OldLayout().Bytes();
  EXPECT_TRUE(host::LooksLikeModule(header.data(), 600));
  EXPECT_FALSE(host::LooksLikeModule(header.data(), 599));
  // "M.K." needs the whole 1084-byte header to be seen; read in the old
  // layout, this header makes no sense (its byte 470 is a sample's name).
  musictest::TestModule mk = OldLayout();
  mk.signature = "M.K.";
  header = mk.Bytes();
  EXPECT_TRUE(host::LooksLikeModule(header.data(), 1084));
  EXPECT_FALSE(host::LooksLikeModule(header.data(), 1083));
}
