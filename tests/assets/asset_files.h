// Reading the generated artwork in tests.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/support/files.h"

using testsupport::ReadBytes;

inline int Word(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }
