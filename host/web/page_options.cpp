#include "host/web/page_options.h"

#include <charconv>

#include "host/controller/status_text.h"
#include "machine/time.h"

namespace host {

std::optional<std::string> ParsePageOptions(const std::vector<std::string>& args, PageOptions& options) {
  if (args.size() % 2 != 0) return "the options come in pairs of a name and a value";
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    const std::string& value = args[i + 1];
    const std::string quoted = name + "=" + value;
    if (name == "seed") {
      uint32_t seed = 0;
      const char* end = value.data() + value.size();
      const auto [stop, error] = std::from_chars(value.data(), end, seed);
      if (value.empty() || error != std::errc() || stop != end)
        return quoted + ": the seed is a whole number from 0 to 4294967295";
      options.seed = seed;
    } else if (name == "from") {
      const auto target = ParseShowTarget(value);
      if (!target) return quoted + ": neither seconds nor a step's name";
      if (target->kind == ShowTarget::Kind::Time && machine::ToSeconds(target->time) > ShowSeconds)
        return quoted + ": past the end of the show, at " + ClockText(ShowSeconds);
      options.from = target;
    } else {
      return "unknown option " + name;
    }
  }
  return std::nullopt;
}

}  // namespace host
