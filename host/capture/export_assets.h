#pragma once
#include <string>

namespace host {

// Writes the embedded artwork as DIR/module.mod, DIR/picture1.rix,
// DIR/picture2.rix and DIR/font.bin, making DIR if needed; each file appears
// under its name only once it is whole. Throws std::runtime_error, with the
// system's reason, when something cannot be written.
void ExportAssets(const std::string& dir);

}  // namespace host
