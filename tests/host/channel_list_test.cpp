// The channels a user names for --mute, and the list a viewer shows back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/controller/channel_list.h"

namespace {

// Ties a channel list to its bit mask in both directions, channel n being bit n - 1: "2,4" is
// 0b1010. Parsing takes the channels in whatever order they come, while the text made from a mask
// runs upwards, so "4,2" would come back as "2,4".
TEST(ChannelList, NumbersOneToFourEachOnce) {
  struct Case {
    const char* text;
    std::optional<unsigned> mask;
  };
  const Case cases[] = {
      {"1", 0b0001u},  {"4", 0b1000u},    {"2,4", 0b1010u},  {"4,2", 0b1010u}, {"1,2,3,4", 0b1111u},
      {"", std::nullopt},    {"0", std::nullopt},   {"5", std::nullopt},   {"2,", std::nullopt},
      {",2", std::nullopt},  {"2,,4", std::nullopt}, {"2 4", std::nullopt}, {"2, 4", std::nullopt},
      {"2,2", std::nullopt}, {"12", std::nullopt},  {"one", std::nullopt}, {"-1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::ParseChannelList(c.text), c.mask) << '"' << c.text << '"';
    // A problem is reported exactly when parsing gives no mask, so the two functions must accept
    // the same texts.
    EXPECT_EQ(host::ChannelListProblem(c.text).has_value(), !c.mask) << '"' << c.text << '"';
  }
  EXPECT_EQ(host::ChannelListProblem("5").value_or(""), "\"5\" is not a list of channels 1 to 4, each once, such as 2,4");
}

TEST(ChannelList, TheMaskBackAsAList) {
  EXPECT_EQ(host::ChannelListText(0), "");
  EXPECT_EQ(host::ChannelListText(0b0001), "1");
  EXPECT_EQ(host::ChannelListText(0b1010), "2,4");
  EXPECT_EQ(host::ChannelListText(0b1111), "1,2,3,4");
  // Starts at 1 because mask 0 gives the empty text, which the parser refuses.
  for (unsigned mask = 1; mask < 16; ++mask) EXPECT_EQ(host::ParseChannelList(host::ChannelListText(mask)), mask);
}

}  // namespace
