#include "host/picture/text_wrap.h"

namespace host {

namespace {

std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) break;
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  parts.push_back(text);
  return parts;
}

// Adds part to the line being filled when it fits there (after the
// separator), else begins a new line with it; false when it fits on no line.
bool Add(std::vector<std::string>& lines, std::string& line, std::string_view part, std::string_view separator,
         size_t columns) {
  if (!line.empty() && line.size() + separator.size() + part.size() <= columns) {
    line.append(separator).append(part);
    return true;
  }
  if (part.size() > columns) return false;
  if (!line.empty()) lines.push_back(line);
  line = part;
  return true;
}

}  // namespace

std::vector<std::string> WrapAtWords(std::string_view text, size_t columns, std::string_view separator) {
  std::vector<std::string> lines;
  if (columns == 0) return lines;
  std::string line;
  for (const std::string_view part : Split(text, separator)) {
    if (Add(lines, line, part, separator, columns)) continue;
    // Too long for a line of its own: word by word.
    bool first = true;
    for (std::string_view word : Split(part, " ")) {
      while (!Add(lines, line, word, first && !line.empty() ? separator : " ", columns)) {
        if (!line.empty()) lines.push_back(line);
        lines.push_back(std::string(word.substr(0, columns)));
        line.clear();
        word.remove_prefix(columns);
      }
      first = false;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string ShortenAtWord(std::string_view text, size_t columns) {
  if (text.size() <= columns) return std::string(text);
  constexpr std::string_view More = "...";
  size_t end = std::string_view::npos;
  for (size_t space = text.find(' '); space != std::string_view::npos && space + More.size() <= columns;
       space = text.find(' ', space + 1))
    end = space;
  if (end == std::string_view::npos) return "";
  return std::string(text.substr(0, end)) + std::string(More);
}

}  // namespace host
