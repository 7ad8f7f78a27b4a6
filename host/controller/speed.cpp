#include "host/controller/speed.h"

namespace host {

double SpeedFactor(PlaySpeed speed) {
  switch (speed) {
    case PlaySpeed::Quarter: return 0.25;
    case PlaySpeed::Half: return 0.5;
    case PlaySpeed::Normal: return 1;
    case PlaySpeed::Double: return 2;
  }
  return 1;
}

const char* SpeedText(PlaySpeed speed) {
  switch (speed) {
    case PlaySpeed::Quarter: return "0.25";
    case PlaySpeed::Half: return "0.5";
    case PlaySpeed::Normal: return "1";
    case PlaySpeed::Double: return "2";
  }
  return "1";
}

std::optional<PlaySpeed> ParseSpeed(const std::string& text) {
  for (const PlaySpeed s : {PlaySpeed::Quarter, PlaySpeed::Half, PlaySpeed::Normal, PlaySpeed::Double})
    if (text == SpeedText(s)) return s;
  if (text == "1/4") return PlaySpeed::Quarter;
  if (text == "1/2") return PlaySpeed::Half;
  return std::nullopt;
}

PlaySpeed Slower(PlaySpeed speed) { return speed == PlaySpeed::Quarter ? speed : PlaySpeed(int(speed) - 1); }

PlaySpeed Faster(PlaySpeed speed) { return speed == PlaySpeed::Double ? speed : PlaySpeed(int(speed) + 1); }

PlaySpeed NextSpeed(PlaySpeed speed) {
  switch (speed) {
    case PlaySpeed::Normal: return PlaySpeed::Half;
    case PlaySpeed::Half: return PlaySpeed::Quarter;
    case PlaySpeed::Quarter: return PlaySpeed::Double;
    case PlaySpeed::Double: return PlaySpeed::Normal;
  }
  return PlaySpeed::Normal;
}

}  // namespace host
