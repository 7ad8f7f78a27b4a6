// What a viewer's user may say about the run before it starts: the seed and
// where to start. The command line (--seed, --from) and the page's address
// (?seed=, ?from=) take them through these checks, so both refuse the same
// values with the same words.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/controller/show_map.h"
#include "host/controller/show_target.h"

namespace host {

// The seed, a whole number from 0 to 4294967295; or why not.
std::optional<uint32_t> ParseSeed(const std::string& text);
std::optional<std::string> SeedProblem(const std::string& text);

// A time or a step (ParseShowTarget); or why not, naming the step a
// mistyped word comes nearest to. listSteps: the option that lists them
// all, where there is one ("--list-steps"), for the message to name.
std::optional<std::string> FromProblem(const std::string& text, const std::string& listSteps = "");

// Whether a run can start at that place, against the map of the show: a
// time after the last frame or a frame after `until` has nothing to show.
// option: how the user wrote it ("--from", "from"), for the message.
struct Start {
  std::optional<ShowTarget> target;
  std::string problem;   // when there is no target
};
Start CheckStart(const std::string& option, const std::string& text, const ShowMap& map, std::optional<double> until);

// The page's address: its options as name and value, in order; those that
// are not the show's are passed over.
struct AddressOptions {
  std::optional<uint32_t> seed;
  std::optional<std::string> from;   // as given, for CheckStart
};
// Nothing when they are all good, else the message for the first that is
// not: a repeated name, an empty value or one with a NUL, a bad seed or an
// unreadable place to start.
std::optional<std::string> ParseAddressOptions(const std::vector<std::pair<std::string, std::string>>& options,
                                               AddressOptions& out);

// The from= that starts a run at the frame displayed at show time t: the
// seconds with their decimals cut to 3, not rounded, so that the first frame
// displayed at or after it is that frame.
std::string AddressTime(machine::Time t);

}  // namespace host
