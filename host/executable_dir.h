// Where a program finds what installs with it: beside its executable in a
// build, in ../share/daybreak from it in an install (/usr/share/daybreak
// for /usr/bin/daybreak).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The folder that holds the running executable.
std::string ExecutableDir();

// The folders to look in, in order, for a program in executableDir.
std::vector<std::filesystem::path> DataDirs(const std::filesystem::path& executableDir);

}  // namespace host
