#include "host/same_file.h"

#include <sys/stat.h>

#include <filesystem>

namespace host {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SameOutput(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ea);
  const std::filesystem::path cb = std::filesystem::weakly_canonical(b, eb);
  return SameFile(a, b) || (!ea && !eb && ca == cb);
}

std::string OutputPath(const std::string& name) { return name == "-" ? "/dev/stdout" : name; }

bool ToStandardOutput(const std::string& name) { return name == "-" || SameFile(name, "/dev/stdout"); }

}  // namespace host
