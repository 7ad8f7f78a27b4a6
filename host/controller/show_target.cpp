#include "host/controller/show_target.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <strings.h>
#include <vector>

#include "driver/timeline.h"

namespace host {

int StepIndex(const std::string& name) {
  for (int i = 0; i < TimelineSteps(); ++i)
    if (strcasecmp(name.c_str(), TimelineStepName(i)) == 0 || strcasecmp(name.c_str(), TimelineStepTitle(i)) == 0)
      return i;
  return -1;
}

namespace {

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::tolower(uint8_t(c)));
  return out;
}

// Levenshtein's distance: the fewest letters put in, left out or changed
// that make one word the other.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

int NearestStep(const std::string& word) {
  // Far longer than any step's title or name: nothing near, and no time spent.
  if (word.empty() || word.size() > 64) return -1;
  const std::string typed = Folded(word);
  int nearest = -1;
  size_t best = 0;
  for (int i = 0; i < TimelineSteps(); ++i)
    for (const char* known : {TimelineStepTitle(i), TimelineStepName(i)}) {
      const std::string folded = Folded(known);
      const size_t d = EditDistance(typed, folded);
      // Near enough: no more than a third of the letters wrong.
      if (3 * d <= folded.size() && (nearest < 0 || d < best)) nearest = i, best = d;
    }
  return nearest;
}

namespace {

// A plain decimal number, with an exponent if any ("12.5", ".5", "1e2"); no
// sign, space, hexadecimal, infinity or NaN.
std::optional<double> Decimal(const std::string& text) {
  if (text.empty() || !(std::isdigit(uint8_t(text[0])) || text[0] == '.')) return std::nullopt;
  if (text.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
  char* stop = nullptr;
  const double value = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(uint8_t(c)); });
}

// Seconds, or minutes and two-digit seconds with tenths or more if any.
std::optional<double> Seconds(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return Decimal(text);
  const std::string minutes = text.substr(0, colon), rest = text.substr(colon + 1);
  const size_t point = rest.find('.');
  const std::string whole = rest.substr(0, point);
  if (!AllDigits(minutes) || minutes.size() > 6 || whole.size() != 2 || !AllDigits(whole) || whole[0] > '5')
    return std::nullopt;
  if (point != std::string::npos && !AllDigits(rest.substr(point + 1))) return std::nullopt;
  return std::stod(minutes) * 60 + std::stod(rest);
}

}  // namespace

std::optional<ShowTarget> ParseShowTarget(const std::string& text) {
  // Far past the end is past the end; the clock could not hold it.
  if (const auto seconds = Seconds(text)) return ShowTarget::Seconds(std::min(*seconds, 1e9));
  if (const int step = StepIndex(text); step >= 0) return ShowTarget::Step(step);
  return std::nullopt;
}

uint64_t FirstFrameAtOrAfter(machine::Time t) {
  // Frame n is displayed from the end of retrace n, (n + 1) frame periods in.
  if (t <= machine::FramePeriod) return 0;
  return uint64_t((t + machine::FramePeriod - 1) / machine::FramePeriod - 1);
}

uint64_t LastFrameAtOrBefore(machine::Time t) {
  if (t < 2 * machine::FramePeriod) return 0;
  return uint64_t(t / machine::FramePeriod - 1);
}

}  // namespace host
