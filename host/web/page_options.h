// The page's address options, ?seed=N and ?from=SECONDS|STEP, as the command
// line's --seed and --from take them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/controller/show_target.h"

namespace host {

struct PageOptions {
  std::optional<uint32_t> seed;
  std::optional<ShowTarget> from;
};

// args: name, value, name, value... as the page found them in its address.
// Nothing when they are all good, else the message for the first that is not.
std::optional<std::string> ParsePageOptions(const std::vector<std::string>& args, PageOptions& options);

}  // namespace host
