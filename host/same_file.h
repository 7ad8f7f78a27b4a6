// Whether two names lead to one file, so that an output never overwrites an
// input of the same run.
#pragma once
#include <string>

namespace host {

// True when both names exist and are the same file (device and inode), by
// whatever path, link or "/dev/stdout" alias they are reached.
bool SameFile(const std::string& a, const std::string& b);

// Two names of one file, or of one file still to be made.
bool SameOutput(const std::string& a, const std::string& b);

// The name of a file to write, "-" meaning standard output, as a path that
// SameFile can compare.
std::string OutputPath(const std::string& name);
// The output goes where standard output goes: "-", or that file by any name.
bool ToStandardOutput(const std::string& name);

}  // namespace host
