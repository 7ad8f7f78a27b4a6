// The keys modplay answers to, from the bytes a terminal sends.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct Key {
  enum Kind { Pause, Previous, Next, Quit, Mute, Solo, AllHeard };
  Key(Kind k, int c = 0) : kind(k), channel(c) {}
  bool operator==(const Key&) const = default;
  Kind kind;
  int channel;   // Mute and Solo: 0..3
};

// Space pauses, q, Q and Esc quit, Left and Right go to the order before and
// after, in either form a terminal sends them (ESC [ D and ESC O D, with or
// without modifiers: ESC [ 1 ; 5 D). 1 to 4 mute and unmute a channel; with
// Shift (the ! @ # $ of a US keyboard) or as F1 to F4 (ESC O P to S, ESC [
// 11 ~ to 14 ~, with or without modifiers) they hear it alone; 0 brings
// them all back. Every other key is passed over. A sequence may arrive in
// pieces; an Esc that nothing has followed is the Esc key once Expire says
// so.
class KeyDecoder {
 public:
  void Feed(std::string_view bytes, std::vector<Key>& keys);
  // The start of a sequence is waiting for the rest.
  bool Waiting() const { return !pending_.empty(); }
  // Nothing more came: a lone Esc is the key itself, a cut sequence nothing.
  void Expire(std::vector<Key>& keys);

 private:
  std::string pending_;
};

}  // namespace host
