#include "host/modplay/keys.h"

namespace host {

namespace {

constexpr char Esc = '\x1b';

// The key of a cursor sequence's final byte, if it is one of ours.
void Arrow(char final, std::vector<Key>& keys) {
  if (final == 'C') keys.push_back(Key::Next);
  if (final == 'D') keys.push_back(Key::Previous);
}

// The length of the escape sequence at the start of s, 0 when it is not
// complete yet; a lone Esc followed by anything else is 1 byte long.
size_t SequenceLength(std::string_view s) {
  if (s.size() < 2) return 0;
  if (s[1] == 'O') return s.size() < 3 ? 0 : 3;
  if (s[1] != '[') return 1;
  // Parameters and intermediates (0x20..0x3F), then one final byte.
  size_t i = 2;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x3F) ++i;
  return i < s.size() ? i + 1 : 0;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<Key>& keys) {
  pending_.append(bytes);
  size_t at = 0;
  while (at < pending_.size()) {
    const char c = pending_[at];
    if (c != Esc) {
      if (c == ' ') keys.push_back(Key::Pause);
      if (c == 'q' || c == 'Q') keys.push_back(Key::Quit);
      ++at;
      continue;
    }
    const size_t n = SequenceLength(std::string_view(pending_).substr(at));
    if (n == 0) break;   // the rest may still come
    if (n == 1) keys.push_back(Key::Quit);
    else Arrow(pending_[at + n - 1], keys);
    at += n;
  }
  pending_.erase(0, at);
}

void KeyDecoder::Expire(std::vector<Key>& keys) {
  if (pending_ == std::string(1, Esc)) keys.push_back(Key::Quit);
  pending_.clear();
}

}  // namespace host
