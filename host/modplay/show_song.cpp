#include "host/modplay/show_song.h"

#include <vector>

#include "host/executable_dir.h"

namespace host {

std::optional<std::string> FindShowSong(const std::filesystem::path& executableDir, std::string& why) {
  const std::vector<std::filesystem::path> dirs = DataDirs(executableDir);
  for (const std::filesystem::path& dir : dirs) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / ShowSongName, ec)) return (dir / ShowSongName).string();
  }
  why = std::string("no FILE given, and the show's song ") + ShowSongName + " is in neither " + dirs[0].string() +
        " nor " + dirs[1].string();
  return std::nullopt;
}

}  // namespace host
