// Where a run starts or a seek goes, as the command line's --from and the
// page's ?from= and ?seed= give it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/timeline.h"
#include "host/controller/show_target.h"
#include "host/web/page_options.h"

namespace {

using host::ShowTarget;

TEST(ShowTarget, SecondsOrAStepsName) {
  struct Case {
    const char* text;
    std::optional<double> seconds;   // a time
    const char* step;                // or a step
  };
  const Case cases[] = {
      {"12.5", 12.5, nullptr},
      {"0", 0.0, nullptr},
      {".5", 0.5, nullptr},
      {"7.", 7.0, nullptr},
      {"1e1", 10.0, nullptr},
      {"1e12", 1e9, nullptr},   // far past the end stays within the clock
      {"LandscapeScene", std::nullopt, "LandscapeScene"},
      {"landscapescene", std::nullopt, "LandscapeScene"},
      {"", std::nullopt, nullptr},
      {"-1", std::nullopt, nullptr},
      {"+1", std::nullopt, nullptr},
      {" 1", std::nullopt, nullptr},
      {"1 ", std::nullopt, nullptr},
      {"0x10", std::nullopt, nullptr},
      {"1e", std::nullopt, nullptr},
      {"1e400", std::nullopt, nullptr},
      {"inf", std::nullopt, nullptr},
      {"nan", std::nullopt, nullptr},
      {"12s", std::nullopt, nullptr},
      {"Landscape", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    const auto target = host::ParseShowTarget(c.text);
    if (c.seconds) {
      ASSERT_TRUE(target && target->kind == ShowTarget::Kind::Time) << '"' << c.text << '"';
      EXPECT_EQ(target->time, machine::FromSeconds(*c.seconds)) << '"' << c.text << '"';
    } else if (c.step) {
      ASSERT_TRUE(target && target->kind == ShowTarget::Kind::Step) << '"' << c.text << '"';
      EXPECT_STREQ(TimelineStepName(target->step), c.step);
    } else {
      EXPECT_FALSE(target) << '"' << c.text << '"';
    }
  }
}

TEST(PageOptions, TheAddressOptionsOrWhyNot) {
  struct Case {
    std::vector<std::string> args;
    std::optional<uint32_t> seed;
    std::optional<double> from;   // seconds
    const char* refused;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt, nullptr},
      {{"seed", "7"}, 7u, std::nullopt, nullptr},
      {{"seed", "4294967295", "from", "20"}, 4294967295u, 20.0, nullptr},
      {{"from", "75.9"}, std::nullopt, 75.9, nullptr},
      {{"seed", "4294967296"}, std::nullopt, std::nullopt, "seed=4294967296: the seed is a whole number from 0 to 4294967295"},
      {{"seed", "-1"}, std::nullopt, std::nullopt, "seed=-1: the seed is a whole number from 0 to 4294967295"},
      {{"seed", ""}, std::nullopt, std::nullopt, "seed=: the seed is a whole number from 0 to 4294967295"},
      {{"seed", "7x"}, std::nullopt, std::nullopt, "seed=7x: the seed is a whole number from 0 to 4294967295"},
      {{"from", "soon"}, std::nullopt, std::nullopt, "from=soon: neither seconds nor a step's name"},
      {{"from", "76"}, std::nullopt, std::nullopt, "from=76: past the end of the show, at 1:15.9"},
      {{"from", "1e300"}, std::nullopt, std::nullopt, "from=1e300: past the end of the show, at 1:15.9"},
      {{"speed", "2"}, std::nullopt, std::nullopt, "unknown option speed"},
      {{"seed"}, std::nullopt, std::nullopt, "the options come in pairs of a name and a value"},
  };
  for (const Case& c : cases) {
    const std::string name = c.args.empty() ? "none" : c.args[0] + (c.args.size() > 1 ? "=" + c.args[1] : "");
    host::PageOptions o;
    const auto refused = host::ParsePageOptions(c.args, o);
    if (c.refused) {
      EXPECT_EQ(refused.value_or("accepted"), c.refused) << name;
      continue;
    }
    ASSERT_FALSE(refused) << name << ": " << *refused;
    EXPECT_EQ(o.seed, c.seed) << name;
    ASSERT_EQ(o.from.has_value(), c.from.has_value()) << name;
    if (c.from) {
      EXPECT_EQ(o.from->time, machine::FromSeconds(*c.from)) << name;
    }
  }
  host::PageOptions step;
  ASSERT_FALSE(host::ParsePageOptions({"from", "ObjectParade"}, step));
  EXPECT_EQ(step.from->kind, ShowTarget::Kind::Step);
  EXPECT_STREQ(TimelineStepName(step.from->step), "ObjectParade");
}

}  // namespace
