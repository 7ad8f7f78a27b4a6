#include "machine/dos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <system_error>

#include "machine/clock.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/state.h"

namespace machine {

namespace {

struct OpenFile {
  std::FILE* file;
  std::string name;   // as opened
};

std::filesystem::path Directory = ".";
SNAPSHOT_EXEMPT(Directory, "the host's: where the object files are");
std::map<uint16_t, OpenFile> Files;
constexpr uint16_t FirstHandle = 5;   // 0..4 are the standard devices
constexpr int MaxOpenFiles = 15;

void SaveText(StateWriter& out, const std::string& text) { out.Elements(std::span<const char>(text)); }
std::string RestoreText(StateReader& in) {
  const std::vector<char> text = in.Elements<char>();
  return std::string(text.begin(), text.end());
}

void CloseAll() {
  for (auto& [handle, open] : Files) std::fclose(open.file);
  Files.clear();
}

// An open file is its handle, its name and where it is read from; a restore
// opens it again by name in the current directory, which is the host's.
void SaveFiles(StateWriter& out) {
  out.Value(uint32_t(Files.size()));
  for (const auto& [handle, open] : Files) {
    out.Value(handle);
    out.Value(int64_t(std::ftell(open.file)));
    SaveText(out, open.name);
  }
}

void RestoreFiles(StateReader& in) {
  CloseAll();
  const uint32_t count = in.Value<uint32_t>();
  if (count > uint32_t(MaxOpenFiles)) throw SnapshotError("more open files than DOS allows");
  for (uint32_t i = 0; i < count; ++i) {
    const auto handle = in.Value<uint16_t>();
    const auto position = in.Value<int64_t>();
    const std::string name = RestoreText(in);
    if (Files.count(handle) || position < 0) throw SnapshotError("an open file that cannot be");
    uint16_t opened = 0;
    if (DosOpen(name, opened) != DosOk) throw SnapshotError("a file the snapshot has open cannot be opened: " + name);
    auto node = Files.extract(opened);
    node.key() = handle;
    std::FILE* f = Files.insert(std::move(node)).position->second.file;
    if (std::fseek(f, long(position), SEEK_SET) != 0) throw SnapshotError("a file the snapshot reads is shorter");
  }
}

SNAPSHOT_CODED(Files, SaveFiles, RestoreFiles);

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

std::optional<std::filesystem::path> DosFindFile(const std::filesystem::path& dir, std::string_view name) {
  std::error_code ec;
  const auto exact = dir / std::string(name);
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  const std::string want = Lower(name);
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (Lower(entry.path().filename().string()) == want && entry.is_regular_file(ec)) return entry.path();
  }
  return std::nullopt;
}

InterruptHandler DosGetVector(uint8_t n) { return GetVector(n); }
void DosSetVector(uint8_t n, InterruptHandler handler) { SetVector(n, handler); }

std::optional<uint16_t> DosFlushKeyboard(uint8_t then) {
  ClearKeys();
  if (then == 0x06) return PopKey();
  return std::nullopt;
}

void SetDosDirectory(const std::filesystem::path& dir) { Directory = dir; }
const std::filesystem::path& DosDirectory() { return Directory; }

int DosOpen(std::string_view name, uint16_t& handle) {
  // Only plain names of the current directory: no drive, no path, no "..".
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\:") != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return DosPathNotFound;
  if (int(Files.size()) >= MaxOpenFiles) return DosTooManyOpenFiles;
  const auto path = DosFindFile(Directory, name);
  if (!path) return DosFileNotFound;
  std::FILE* f = std::fopen(path->c_str(), "rb");
  if (!f) return DosAccessDenied;
  handle = FirstHandle;
  while (Files.count(handle)) ++handle;
  Files[handle] = {f, std::string(name)};
  return DosOk;
}

int DosSeek(uint16_t handle, uint32_t position) {
  auto it = Files.find(handle);
  if (it == Files.end()) return DosInvalidHandle;
  return std::fseek(it->second.file, long(position), SEEK_SET) == 0 ? DosOk : DosAccessDenied;
}

int DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& done) {
  auto it = Files.find(handle);
  done = 0;
  if (it == Files.end()) return DosInvalidHandle;
  done = uint16_t(std::fread(buffer, 1, count, it->second.file));
  return std::ferror(it->second.file) ? DosAccessDenied : DosOk;
}

int DosClose(uint16_t handle) {
  auto it = Files.find(handle);
  if (it == Files.end()) return DosInvalidHandle;
  std::fclose(it->second.file);
  Files.erase(it);
  return DosOk;
}

int OpenFileCount() { return int(Files.size()); }

bool WriteStandardOutput(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

bool Host::Console(std::string_view text) { return WriteStandardOutput(text); }

bool ConsoleWrite(std::string_view text) { return CurrentHost().Console(text); }

void ResetDos() {
  CloseAll();
  Directory = ".";
}

}  // namespace machine
