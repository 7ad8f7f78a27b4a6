#include "host/controller/start_options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>

#include "driver/timeline.h"
#include "host/controller/clock_text.h"
#include "host/controller/speed.h"

namespace host {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::optional<uint32_t> ParseSeed(const std::string& text) {
  uint32_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seed);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return seed;
}

std::optional<std::string> SeedProblem(const std::string& text) {
  if (ParseSeed(text)) return std::nullopt;
  return Quoted(text) + " is not a whole number from 0 to 4294967295";
}

std::optional<std::string> FromProblem(const std::string& text, const std::string& listSteps) {
  if (ParseShowTarget(text)) return std::nullopt;
  // What is written like a number was meant for a time.
  const bool number = text.find_first_of("0123456789") != std::string::npos &&
                      text.find_first_not_of("0123456789.:eE+-") == std::string::npos;
  if (number) return Quoted(text) + " is not a time: a time is seconds from 0 (44.5) or m:ss.s (0:44.5)";
  std::string problem = Quoted(text) + " is neither a time nor a step";
  const int nearest = NearestStep(text);
  if (nearest >= 0) problem += std::string("; the nearest step is \"") + TimelineStepTitle(nearest) + "\"";
  if (!listSteps.empty()) problem += (nearest >= 0 ? ", and " : "; ") + listSteps + " lists them all";
  return problem;
}

std::optional<std::string> SpeedProblem(const std::string& text) {
  if (ParseSpeed(text)) return std::nullopt;
  return Quoted(text) + " is not a pace: 0.25 (or 1/4), 0.5 (or 1/2), 1 or 2";
}

Start CheckStart(const std::string& option, const std::string& text, const ShowMap& map, std::optional<double> until,
                 const std::string& untilOption) {
  const std::string said = option + " " + text;
  const std::optional<ShowTarget> target = ParseShowTarget(text);
  if (!target) return {std::nullopt, said + ": " + *FromProblem(text)};
  // A pass cut short by an error has no end to check against; the run
  // fails the same way.
  if (!map.End()) return {target, {}};
  const std::optional<Landing> landing = map.Land(*target);
  if (!landing)
    return {std::nullopt, said + " is past the end of the show, at " + ClockText(map.End()->time, 3)};
  if (until && landing->time > machine::FromSeconds(*until)) return {std::nullopt, said + " is past " + untilOption};
  return {target, {}};
}

std::optional<std::string> ParseAddressOptions(const std::vector<std::pair<std::string, std::string>>& options,
                                               AddressOptions& out) {
  constexpr const char* Own[] = {"seed", "from", "to", "loop", "speed"};
  bool given[std::size(Own)] = {};
  for (const auto& [name, value] : options) {
    // Sites add their own tags to the links they pass on (fbclid, utm_source):
    // what is not the show's is left to whoever it belongs to.
    const auto own = std::find(std::begin(Own), std::end(Own), name);
    if (own == std::end(Own)) continue;
    bool& once = given[own - std::begin(Own)];
    if (once) return name + " is given more than once";
    once = true;
    if (name == "loop") {
      if (!value.empty()) return "loop takes no value: ?loop";
      out.loop = true;
      continue;
    }
    if (value.empty()) return name + ": the value is empty";
    if (value.find('\0') != std::string::npos) return name + ": the value holds a NUL byte";
    if (name == "seed") {
      if (const auto problem = SeedProblem(value)) return name + ": " + *problem;
      out.seed = ParseSeed(value);
    } else if (name == "from") {
      if (const auto problem = FromProblem(value)) return name + ": " + *problem;
      out.from = value;
    } else if (name == "to") {
      const std::optional<ShowTarget> to = ParseShowTarget(value);
      if (!to || to->kind != ShowTarget::Kind::Time) return name + ": " + Quoted(value) + " is not a time";
      out.to = machine::ToSeconds(to->time);
    } else {
      if (const auto problem = SpeedProblem(value)) return name + ": " + *problem;
      out.speed = ParseSpeed(value);
    }
  }
  return std::nullopt;
}

namespace {

std::string Milliseconds(long long ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", ms / 1000, ms % 1000);
  return text;
}

}  // namespace

std::string AddressTime(machine::Time t) { return Milliseconds(t > 0 ? t * 1000 / machine::UnitsPerSecond : 0); }

std::string AddressEndTime(machine::Time t) {
  return Milliseconds(t > 0 ? (t * 1000 + machine::UnitsPerSecond - 1) / machine::UnitsPerSecond : 0);
}

}  // namespace host
