// What a viewer's user may say about the run before it starts: the seed,
// where to start and to end, whether to loop, the pace. The command line
// (--seed, --from, --until, --loop, --speed) and the page's address (?seed=,
// ?from=, ?to=, ?loop, ?speed=) take them through these checks, so both
// refuse the same values with the same words.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/controller/show_map.h"
#include "host/controller/show_target.h"
#include "host/controller/speed.h"

namespace host {

// The seed, a whole number from 0 to 4294967295; or why not.
std::optional<uint32_t> ParseSeed(const std::string& text);
std::optional<std::string> SeedProblem(const std::string& text);

// A time or a step (ParseShowTarget); or why not, naming the step a
// mistyped word comes nearest to. listSteps: the option that lists them
// all, where there is one ("--list-steps"), for the message to name.
std::optional<std::string> FromProblem(const std::string& text, const std::string& listSteps = "");

// One of the paces (ParseSpeed); or why not.
std::optional<std::string> SpeedProblem(const std::string& text);

// Whether a run can start at that place, against the map of the show: a
// time after the last frame or a frame after `until` has nothing to show.
// option, untilOption: how the user wrote them ("--from", "from"; "--until",
// "to"), for the message.
struct Start {
  std::optional<ShowTarget> target;
  std::string problem;   // when there is no target
};
Start CheckStart(const std::string& option, const std::string& text, const ShowMap& map, std::optional<double> until,
                 const std::string& untilOption = "--until");

// The page's address: its options as name and value, in order; those that
// are not the show's are passed over.
struct AddressOptions {
  std::optional<uint32_t> seed;
  std::optional<std::string> from;   // as given, for CheckStart
  std::optional<double> to;          // the show ends there, in seconds, as --until ends it
  bool loop = false;                 // given, with no value: ?loop
  std::optional<PlaySpeed> speed;
};
// Nothing when they are all good, else the message for the first that is
// not: a repeated name, an empty value (but loop's, which has none) or one
// with a NUL, a bad seed, an unreadable place to start, a `to` that is no
// time, a pace that is none of the four.
std::optional<std::string> ParseAddressOptions(const std::vector<std::pair<std::string, std::string>>& options,
                                               AddressOptions& out);

// The from= that starts a run at the frame displayed at show time t: the
// seconds with their decimals cut to 3, not rounded, so that the first frame
// displayed at or after it is that frame.
std::string AddressTime(machine::Time t);
// The to= that ends a run with the frame displayed at show time t: rounded
// up, so that the last frame displayed at or before it is that frame.
std::string AddressEndTime(machine::Time t);

}  // namespace host
