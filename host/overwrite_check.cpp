#include "host/overwrite_check.h"

#include <sys/stat.h>

#include "host/command_line.h"
#include "host/same_file.h"

namespace host {

std::optional<int> RefuseToOverwrite(const char* option, const std::string& path, bool overwrite) {
  struct stat st {};
  if (overwrite || ToStandardOutput(path) || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return UsageFault(std::string(option) + ": " + path + " already exists; add --overwrite to replace it");
}

}  // namespace host
