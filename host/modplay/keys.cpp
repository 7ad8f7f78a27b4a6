#include "host/modplay/keys.h"

namespace host {

namespace {

constexpr char Esc = '\x1b';

void Plain(char c, std::vector<Key>& keys) {
  static const std::string_view Shifted = "!@#$";
  if (c == ' ') keys.push_back(Key::Pause);
  if (c == 'q' || c == 'Q') keys.push_back(Key::Quit);
  if (c >= '1' && c <= '4') keys.emplace_back(Key::Mute, c - '1');
  if (const size_t n = Shifted.find(c); n != std::string_view::npos) keys.emplace_back(Key::Solo, int(n));
  if (c == '0') keys.push_back(Key::AllHeard);
}

// The key of an escape sequence, if it is one of ours: its final byte, and
// for ESC [ the number before any modifier.
void Sequence(std::string_view s, std::vector<Key>& keys) {
  const char final = s.back();
  if (final == 'C') keys.push_back(Key::Next);
  if (final == 'D') keys.push_back(Key::Previous);
  if (final >= 'P' && final <= 'S') keys.emplace_back(Key::Solo, final - 'P');   // F1..F4
  if (final == '~' && s[1] == '[') {
    const std::string_view number = s.substr(2, s.find_first_of(";~", 2) - 2);
    if (number.size() == 2 && number[0] == '1' && number[1] >= '1' && number[1] <= '4')
      keys.emplace_back(Key::Solo, number[1] - '1');
  }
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
    if (pending_[at] != Esc) {
      Plain(pending_[at++], keys);
      continue;
    }
    const size_t n = SequenceLength(std::string_view(pending_).substr(at));
    if (n == 0) break;   // the rest may still come
    if (n == 1)
      keys.push_back(Key::Quit);
    else
      Sequence(std::string_view(pending_).substr(at, n), keys);
    at += n;
  }
  pending_.erase(0, at);
}

void KeyDecoder::Expire(std::vector<Key>& keys) {
  if (pending_ == std::string(1, Esc)) keys.push_back(Key::Quit);
  pending_.clear();
}

}  // namespace host
