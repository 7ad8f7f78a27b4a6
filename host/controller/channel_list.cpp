#include "host/controller/channel_list.h"

#include "music/player.h"

namespace host {

std::optional<unsigned> ParseChannelList(const std::string& text) {
  unsigned mask = 0;
  size_t at = 0;
  for (;;) {
    const size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma - at);
    if (item.size() != 1 || item[0] < '1' || item[0] >= '1' + ChannelTotal) return std::nullopt;
    const unsigned bit = 1u << (item[0] - '1');
    if (mask & bit) return std::nullopt;
    mask |= bit;
    if (comma == std::string::npos) return mask;
    at = comma + 1;
  }
}

std::optional<std::string> ChannelListProblem(const std::string& text) {
  if (ParseChannelList(text)) return std::nullopt;
  return "\"" + text + "\" is not a list of channels 1 to 4, each once, such as 2,4";
}

std::string ChannelListText(unsigned mask) {
  std::string text;
  for (int c = 0; c < ChannelTotal; ++c)
    if (mask >> c & 1) {
      if (!text.empty()) text += ',';
      text += char('1' + c);
    }
  return text;
}

}  // namespace host
