// Whether two names lead to one file, so that an output never overwrites an
// input of the same run.
#pragma once
#include <string>

namespace host {

// True when both names exist and are the same file (device and inode), by
// whatever path, link or "/dev/stdout" alias they are reached.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace host
