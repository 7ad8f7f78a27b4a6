// Text made to fit the room the viewers have for it, broken or cut between
// words, never inside one.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Lines of at most `columns` characters: broken at the separators first
// (the status line's " - "), then at spaces, which a break leaves out; a
// word longer than a whole line is cut, as nothing else could hold it.
std::vector<std::string> WrapAtWords(std::string_view text, size_t columns, std::string_view separator = " - ");

// The text as it is when it fits in `columns`, else its first words with
// "..." after them; nothing when not even the first word fits so.
std::string ShortenAtWord(std::string_view text, size_t columns);

}  // namespace host
