// The song's channels as a user names them, "2,4": the command line's
// --mute of both programs, and the list a viewer shows of the channels
// muted.
#pragma once
#include <optional>
#include <string>

namespace host {

// Channel numbers 1 to 4, each at most once, between commas, as a mask
// (bit c for channel c + 1); or why not.
std::optional<unsigned> ParseChannelList(const std::string& text);
std::optional<std::string> ChannelListProblem(const std::string& text);

// The channels of the mask as such a list, "" for none.
std::string ChannelListText(unsigned mask);

}  // namespace host
