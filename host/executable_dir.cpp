#include "host/executable_dir.h"

namespace host {

std::string ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

std::vector<std::filesystem::path> DataDirs(const std::filesystem::path& executableDir) {
  return {executableDir, (executableDir / ".." / "share" / "daybreak").lexically_normal()};
}

}  // namespace host
