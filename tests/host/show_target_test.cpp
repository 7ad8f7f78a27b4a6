// Where a run starts or a seek goes, as the command line's --from and the
// page's ?from= and ?seed= give it, and where such a start lands against
// the show itself.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/timeline.h"
#include "host/controller/show_survey.h"
#include "host/controller/show_target.h"
#include "host/controller/start_options.h"

namespace {

using host::ShowTarget;

TEST(ShowTarget, ATimeAsPeopleTypeItOrAStepsName) {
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
      {"1:05", 65.0, nullptr},
      {"1:05.5", 65.5, nullptr},
      {"0:47.2", 47.2, nullptr},
      {"12:00", 720.0, nullptr},
      {"0:00", 0.0, nullptr},
      {"LandscapeScene", std::nullopt, "LandscapeScene"},
      {"landscapescene", std::nullopt, "LandscapeScene"},
      {"Landscape", std::nullopt, "LandscapeScene"},   // its title
      {"landscape", std::nullopt, "LandscapeScene"},
      {"particle RAIN", std::nullopt, "ParticleRain"},
      {"Object over the picture", std::nullopt, "ObjectOverPicture"},
      {"Sky", std::nullopt, "Sky"},                   // a name that is its title's first word
      {"sky and caption", std::nullopt, "Sky"},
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
      {"Landscape ", std::nullopt, nullptr},
      {"landscpe", std::nullopt, nullptr},
      {"1:5", std::nullopt, nullptr},      // two digits of seconds
      {"1:60", std::nullopt, nullptr},
      {":05", std::nullopt, nullptr},
      {"1:05:00", std::nullopt, nullptr},
      {"1:05.", std::nullopt, nullptr},
      {"1:05.x", std::nullopt, nullptr},
      {"-1:05", std::nullopt, nullptr},
      {"1:-5", std::nullopt, nullptr},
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

// Every title tells its step apart: none is another step's title or name,
// however it is written, and each is a few plain words.
TEST(StepTitles, AreShortPlainAndEachTheirOwnStep) {
  for (int i = 0; i < TimelineSteps(); ++i) {
    const std::string title = TimelineStepTitle(i);
    EXPECT_EQ(host::StepIndex(title), i) << title;
    EXPECT_LE(title.size(), 24u) << title;
    EXPECT_EQ(title.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz "), std::string::npos)
        << title << ": letters and spaces only, so that a status line's \" - \" and a slider's comma part it";
  }
}

// A mistyped word names the step it comes nearest to, when it is near.
TEST(NearestStep, IsTheStepAMistypedWordComesNearestTo) {
  struct Case {
    const char* typed;
    const char* step;   // nullptr: none near enough
  };
  for (const Case c : {Case{"landscpe", "LandscapeScene"}, Case{"Landscape scene", "LandscapeScene"},
                       Case{"LANDSCAPESCEEN", "LandscapeScene"}, Case{"parade", "ObjectParade"},
                       Case{"parasol", nullptr}, Case{"greetngs", "GreetsScreen"}, Case{"curtian", "CurtainWipe"},
                       Case{"Bouncing bar", "BouncingBars"}, Case{"nowhere", nullptr}, Case{"abc", nullptr},
                       Case{"", nullptr}, Case{"x", nullptr}}) {
    const int nearest = host::NearestStep(c.typed);
    EXPECT_EQ(nearest < 0 ? "none" : TimelineStepName(nearest), std::string(c.step ? c.step : "none")) << c.typed;
  }
  EXPECT_EQ(host::NearestStep(std::string(100000, 'a')), -1) << "no time spent on a word no step is near";
}

// The map of the real show, from a fast pass.
const host::ShowMap& Map() {
  static const host::ShowMap map = [] {
    host::Session s;
    s.seed = 1;
    return host::SurveyShow(s, std::nullopt).map;
  }();
  return map;
}

TEST(ShowMap, KnowsWhereEachStepBeginsAndWhereTheShowEnds) {
  const host::ShowMap& map = Map();
  for (int i = 0; i < TimelineSteps(); ++i) ASSERT_TRUE(map.Step(i)) << TimelineStepName(i);
  ASSERT_TRUE(map.End());
  EXPECT_EQ(map.LastFrame(), 5314u);
  EXPECT_EQ(map.End()->retrace, 5315u);
  EXPECT_EQ(map.Step(host::StepIndex("LandscapeScene"))->retrace, 3120u);
  // Three steps begin on frame 1782; it is the last one's.
  EXPECT_EQ(map.StepOfFrame(1782), host::StepIndex("CaptionWait"));
  EXPECT_EQ(map.StepOfFrame(1781), host::StepIndex("Sky"));
  EXPECT_EQ(map.StepOfFrame(30), -1);
  const auto thicket = map.Land(ShowTarget::Step(host::StepIndex("Thicket")));
  ASSERT_TRUE(thicket);
  EXPECT_EQ(thicket->retrace, 1782u);
  EXPECT_EQ(thicket->step, host::StepIndex("CaptionWait"));
  EXPECT_FALSE(map.Land(ShowTarget::Frame(5315))) << "no frame after the last";
}

TEST(CheckStart, LandsWithinTheShowOrSaysWhyNot) {
  struct Case {
    const char* text;
    std::optional<double> until;
    std::optional<uint64_t> lands;   // the frame the run starts on
    const char* problem;
  };
  const Case cases[] = {
      {"65", std::nullopt, 4549, nullptr},
      {"1:05", std::nullopt, 4549, nullptr},
      {"ObjectParade", std::nullopt, 4634, nullptr},
      // The last frame is displayed at 5315/70 s, 75.92857, as the closing begins.
      {"75.9285", std::nullopt, 5314, nullptr},
      {"1:15.9", std::nullopt, 5312, nullptr},
      {"75.929", std::nullopt, std::nullopt, "--from 75.929 is past the end of the show, at 1:15.928"},
      {"1e300", std::nullopt, std::nullopt, "--from 1e300 is past the end of the show, at 1:15.928"},
      {"20", 10.0, std::nullopt, "--from 20 is past --until"},
      {"ObjectParade", 10.0, std::nullopt, "--from ObjectParade is past --until"},
      // The first frame at or after 10.001 s is displayed after 10.005 s.
      {"10.001", 10.005, std::nullopt, "--from 10.001 is past --until"},
      {"10", 10.0, 699, nullptr},
      {"soon", std::nullopt, std::nullopt, "--from soon: \"soon\" is neither a time nor a step"},
      {"Landscape", std::nullopt, 3120, nullptr},
      {"lanDSCape", std::nullopt, 3120, nullptr},
      {"LandscapeScene", std::nullopt, 3120, nullptr},
      {"landscpe", std::nullopt, std::nullopt,
       "--from landscpe: \"landscpe\" is neither a time nor a step; the nearest step is \"Landscape\""},
      {"-3", std::nullopt, std::nullopt,
       "--from -3: \"-3\" is not a time: a time is seconds from 0 (44.5) or m:ss.s (0:44.5)"},
  };
  for (const Case& c : cases) {
    const host::Start start = host::CheckStart("--from", c.text, Map(), c.until);
    if (c.problem) {
      EXPECT_FALSE(start.target) << c.text;
      EXPECT_EQ(start.problem, c.problem);
      continue;
    }
    ASSERT_TRUE(start.target) << c.text << ": " << start.problem;
    EXPECT_EQ(Map().Land(*start.target)->retrace, c.lands) << c.text;
  }
}

TEST(AddressOptions, TheCommandLinesChecksInTheSameWords) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    Pairs options;
    std::optional<uint32_t> seed;
    const char* from;
    const char* refused;
    std::optional<double> to = std::nullopt;
    bool loop = false;
    std::optional<host::PlaySpeed> speed = std::nullopt;
  };
  const Case cases[] = {
      {{}, std::nullopt, nullptr, nullptr},
      {{{"seed", "7"}}, 7u, nullptr, nullptr},
      {{{"seed", "4294967295"}, {"from", "20"}}, 4294967295u, "20", nullptr},
      {{{"from", "1:05.5"}}, std::nullopt, "1:05.5", nullptr},
      {{{"from", "ObjectParade"}}, std::nullopt, "ObjectParade", nullptr},
      {{{"seed", "4294967296"}}, std::nullopt, nullptr, "seed: \"4294967296\" is not a whole number from 0 to 4294967295"},
      {{{"seed", "-1"}}, std::nullopt, nullptr, "seed: \"-1\" is not a whole number from 0 to 4294967295"},
      {{{"seed", "7x"}}, std::nullopt, nullptr, "seed: \"7x\" is not a whole number from 0 to 4294967295"},
      {{{"seed", ""}}, std::nullopt, nullptr, "seed: the value is empty"},
      {{{"seed", std::string("1\0junk", 6)}}, std::nullopt, nullptr, "seed: the value holds a NUL byte"},
      {{{"seed", "1"}, {"seed", "2"}}, std::nullopt, nullptr, "seed is given more than once"},
      {{{"from", "1"}, {"from", "1"}}, std::nullopt, nullptr, "from is given more than once"},
      {{{"from", "soon"}}, std::nullopt, nullptr, "from: \"soon\" is neither a time nor a step"},
      {{{"from", "Particle rain"}}, std::nullopt, "Particle rain", nullptr},
      {{{"from", "particle rian"}}, std::nullopt, nullptr,
       "from: \"particle rian\" is neither a time nor a step; the nearest step is \"Particle rain\""},
      // Another site's tags are left alone, whatever they hold.
      {{{"fbclid", "IwAR0abc"}, {"seed", "7"}, {"utm_source", ""}, {"x", std::string("\0", 1)}, {"x", "2"}},
       7u, nullptr, nullptr},
      {{{"Seed", "abc"}}, std::nullopt, nullptr, nullptr},
      // A part, looped, at another pace: --until, --loop and --speed.
      {{{"from", "40"}, {"to", "0:42"}, {"loop", ""}, {"speed", "0.5"}}, std::nullopt, "40", nullptr, 42.0, true,
       host::PlaySpeed::Half},
      {{{"speed", "1/4"}, {"to", "12.5"}}, std::nullopt, nullptr, nullptr, 12.5, false, host::PlaySpeed::Quarter},
      {{{"loop", "1"}}, std::nullopt, nullptr, "loop takes no value: ?loop"},
      {{{"loop", ""}, {"loop", ""}}, std::nullopt, nullptr, "loop is given more than once"},
      {{{"to", "LandscapeScene"}}, std::nullopt, nullptr, "to: \"LandscapeScene\" is not a time"},
      {{{"to", ""}}, std::nullopt, nullptr, "to: the value is empty"},
      {{{"speed", "3"}}, std::nullopt, nullptr, "speed: \"3\" is not a pace: 0.25 (or 1/4), 0.5 (or 1/2), 1 or 2"},
  };
  for (const Case& c : cases) {
    const std::string name = c.options.empty() ? "none" : c.options[0].first + "=" + c.options[0].second;
    host::AddressOptions o;
    const auto refused = host::ParseAddressOptions(c.options, o);
    if (c.refused) {
      EXPECT_EQ(refused.value_or("accepted"), c.refused) << name;
      continue;
    }
    ASSERT_FALSE(refused) << name << ": " << *refused;
    EXPECT_EQ(o.seed, c.seed) << name;
    EXPECT_EQ(o.from.value_or(""), c.from ? c.from : "") << name;
    EXPECT_EQ(o.to, c.to) << name;
    EXPECT_EQ(o.loop, c.loop) << name;
    EXPECT_EQ(o.speed, c.speed) << name;
  }
  // The command line names what lists the steps.
  EXPECT_EQ(host::FromProblem("landscpe", "--list-steps").value_or(""),
            "\"landscpe\" is neither a time nor a step; the nearest step is \"Landscape\", and --list-steps lists them "
            "all");
  EXPECT_EQ(host::FromProblem("soon", "--list-steps").value_or(""),
            "\"soon\" is neither a time nor a step; --list-steps lists them all");
  EXPECT_FALSE(host::FromProblem("Landscape", "--list-steps"));
  // Where the page starts is checked as the command line's --from is.
  EXPECT_EQ(host::CheckStart("from", "76", Map(), std::nullopt).problem, "from 76 is past the end of the show, at 1:15.928");
  EXPECT_EQ(host::CheckStart("from", "50", Map(), 42.0, "to").problem, "from 50 is past to");
}

}  // namespace

// The page's address holds the moment as from=seconds: cut, not rounded, to
// three decimals, it must land on the very frame it was written for.
TEST(AddressOptions, TheTimeInTheAddressLandsOnItsFrame) {
  const std::pair<uint64_t, const char*> written[] = {
      {0, "0.014"}, {1, "0.028"}, {69, "1.000"}, {2657, "37.971"}, {5314, "75.928"}};
  for (const auto& [retrace, text] : written) EXPECT_EQ(host::AddressTime(machine::RetraceEnd(retrace)), text);
  EXPECT_EQ(host::AddressTime(0), "0.000");
  for (uint64_t r = 0; r < 6000; ++r) {
    const auto target = host::ParseShowTarget(host::AddressTime(machine::RetraceEnd(r)));
    ASSERT_TRUE(target) << r;
    ASSERT_EQ(host::FirstFrameAtOrAfter(target->time), r) << host::AddressTime(machine::RetraceEnd(r));
  }
}

// And to=seconds, rounded up, the frame that is the last a run up to there
// shows, as --until would end it.
TEST(AddressOptions, TheEndInTheAddressIsItsFrame) {
  const std::pair<uint64_t, const char*> written[] = {{0, "0.015"}, {69, "1.000"}, {2939, "42.000"}, {5314, "75.929"}};
  for (const auto& [retrace, text] : written) EXPECT_EQ(host::AddressEndTime(machine::RetraceEnd(retrace)), text);
  for (uint64_t r = 0; r < 6000; ++r) {
    const auto target = host::ParseShowTarget(host::AddressEndTime(machine::RetraceEnd(r)));
    ASSERT_TRUE(target) << r;
    ASSERT_EQ(host::LastFrameAtOrBefore(target->time), r) << host::AddressEndTime(machine::RetraceEnd(r));
  }
  EXPECT_EQ(host::LastFrameAtOrBefore(machine::FromSeconds(40)), 2799u) << "--until 40 ends with frame 2799";
  EXPECT_EQ(host::LastFrameAtOrBefore(machine::FromSeconds(40) - 1), 2798u);
  EXPECT_EQ(host::LastFrameAtOrBefore(0), 0u);
}
