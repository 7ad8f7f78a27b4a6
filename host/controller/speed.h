// The paces a viewer plays the show at: a quarter, a half, its own and
// twice its own, as a tape machine would (the sound follows at its pitch:
// tape_speed.h). The frames stay the show's own; only their pace changes.
#pragma once
#include <optional>
#include <string>

namespace host {

enum class PlaySpeed { Quarter, Half, Normal, Double };

// Show seconds to a second played.
double SpeedFactor(PlaySpeed speed);
// As the command line, the address and the status line write it: "0.25",
// "0.5", "1", "2".
const char* SpeedText(PlaySpeed speed);
// That, or "1/4" and "1/2"; nothing for any other text.
std::optional<PlaySpeed> ParseSpeed(const std::string& text);

// [ and ]: the next pace down or up, staying at the ends.
PlaySpeed Slower(PlaySpeed speed);
PlaySpeed Faster(PlaySpeed speed);
// The bar's button goes round them, slower first: 1, 1/2, 1/4, 2, 1.
PlaySpeed NextSpeed(PlaySpeed speed);

}  // namespace host
