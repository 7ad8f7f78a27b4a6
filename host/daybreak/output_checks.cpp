#include "host/daybreak/output_checks.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "host/command_line.h"
#include "host/picture/frame.h"
#include "host/messages.h"
#include "host/overwrite_check.h"
#include "host/same_file.h"
#include "host/writers/stem_files.h"

namespace fs = std::filesystem;

namespace host {

namespace {

using Named = std::pair<const char*, std::string>;   // an option and the path it names

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         std::equal(tail.rbegin(), tail.rend(), text.rbegin(),
                    [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

// The object files the show reads from --dir, as DOS finds them: any case.
std::vector<std::string> ObjectFiles(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (EndsWithNoCase(entry.path().filename().string(), ".jaf") && entry.is_regular_file(ec))
      files.push_back(entry.path().string());
  return files;
}

std::optional<int> PrepareFolder(const char* option, const std::string& dir) {
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    return UsageFault(std::string(option) + ": " + dir + " is a file, not a folder");
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    Complain("cannot create the folder %s: %s", dir.c_str(), ec.message().c_str());
    return 1;
  }
  return std::nullopt;
}

// The frames of an earlier capture would lie among the new ones, and a
// shorter run would leave the old ones behind its last frame.
std::optional<int> ClearEarlierFrames(const std::string& dir, bool overwrite) {
  std::error_code ec;
  std::vector<fs::path> old;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    const bool partial = name.ends_with(".part") && IsFrameFileName(name.substr(0, name.size() - 5));
    if (IsFrameFileName(name) || (overwrite && partial))
      old.push_back(entry.path());
  }
  if (old.empty()) return std::nullopt;
  if (!overwrite) {
    const std::string first = std::min_element(old.begin(), old.end())->filename().string();
    return UsageFault("--capture: " + dir + " already holds frames (" + first + "); add --overwrite to replace them");
  }
  for (const fs::path& file : old)
    if (!fs::remove(file, ec) && ec) {
      Complain("cannot remove %s: %s", file.c_str(), ec.message().c_str());
      return 1;
    }
  return std::nullopt;
}

}  // namespace

bool WavOnStandardOutput(const Options& o) { return o.wav && ToStandardOutput(*o.wav); }

std::optional<int> PrepareOutputs(const Options& o) {
  std::vector<Named> outputs;
  if (o.wav) outputs.emplace_back("--wav", OutputPath(*o.wav));
  if (o.trace) outputs.emplace_back("--trace", *o.trace == "-" ? "/dev/stderr" : *o.trace);
  if (o.video) outputs.emplace_back("--video", *o.video);
  if (o.stems)
    for (int c = 0; c < ChannelTotal; ++c)
      outputs.emplace_back("--stems", StemPath(*o.stems, c));
  for (size_t i = 0; i < outputs.size(); ++i)
    for (size_t j = i + 1; j < outputs.size(); ++j)
      if (SameOutput(outputs[i].second, outputs[j].second))
        return UsageFault(std::string(outputs[i].first) + " and " + outputs[j].first + " name the same file");
  for (const std::string& input : ObjectFiles(o.dir))
    for (const auto& [option, path] : outputs)
      if (SameFile(path, input))
        return UsageFault(std::string(option) + ": " + path + " is an object file the show reads");

  if (o.video)
    if (auto exit = RefuseToOverwrite("--video", *o.video, o.overwrite)) return exit;
  if (o.wav)
    if (auto exit = RefuseToOverwrite("--wav", *o.wav, o.overwrite)) return exit;
  if (o.stems)
    for (int c = 0; c < ChannelTotal; ++c)
      if (auto exit = RefuseToOverwrite("--stems", StemPath(*o.stems, c), o.overwrite)) return exit;
  if (o.exportAssets)
    if (auto exit = PrepareFolder("--export-assets", *o.exportAssets)) return exit;
  if (o.stems)
    if (auto exit = PrepareFolder("--stems", *o.stems)) return exit;
  if (o.capture) {
    if (auto exit = PrepareFolder("--capture", *o.capture)) return exit;
    if (auto exit = ClearEarlierFrames(*o.capture, o.overwrite)) return exit;
  }
  return std::nullopt;
}

}  // namespace host
