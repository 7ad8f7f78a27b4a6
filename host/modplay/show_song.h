// The show's own song, which modplay plays when it is given no file: it is
// installed with the programs, as the object files are, and lies beside
// the executable in a build.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace host {

constexpr const char* ShowSongName = "daybreak.mod";

// Its path in the first of the folders where installed files are (DataDirs)
// that holds it; or nothing, with the line that says where it was looked for.
std::optional<std::string> FindShowSong(const std::filesystem::path& executableDir, std::string& why);

}  // namespace host
