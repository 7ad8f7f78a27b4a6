#include "driver/timeline.h"

#include <iterator>
#include <string>

#include "driver/interludes.h"
#include "driver/opening.h"
#include "driver/sky.h"
#include "driver/title.h"
#include "machine/clock.h"
#include "music/player_clock.h"
#include "objects/object_over_picture.h"
#include "objects/object_parade.h"
#include "scenes/landscape.h"
#include "scenes/wireframe.h"

namespace {

struct Step {
  const char* name;
  void (*run)();
};

// Each step returns when its end condition holds; the next starts from the
// screen and palette it left.
constexpr Step Timeline[] = {
    {"OpeningScene", OpeningScene},       {"TitleReveal", TitleReveal},
    {"TitleWait", TitleWait},             {"TitleSlide", TitleSlide},
    {"ParticleRain", ParticleRain},       {"DownwardWipe", DownwardWipe},
    {"Sky", Sky},                         {"Thicket", Thicket},
    {"CaptionSetup", CaptionSetup},       {"CaptionWait", CaptionWait},
    {"SunriseCaption", SunriseCaption},   {"BouncingBars", BouncingBars},
    {"WireframeScene", WireframeScene},   {"CurtainWipe", CurtainWipe},
    {"GreyFade", GreyFade},               {"LandscapeScene", LandscapeScene},
    {"ObjectOverPicture", ObjectOverPicture}, {"GreetsScreen", GreetsScreen},
    {"ObjectParade", ObjectParade},
};

}  // namespace

int TimelineSteps() { return int(std::size(Timeline)); }

const char* TimelineStepName(int index) { return Timeline[index].name; }

void RunTimeline(int first) {
  for (int i = first; i < TimelineSteps(); ++i) {
    machine::TraceEvent(std::string("begin ") + Timeline[i].name);
    Timeline[i].run();
  }
}

void RequestPosition(uint8_t order, uint8_t row) {
  RequestSongPosition(order, row);
  machine::TraceEvent("request " + std::to_string(order) + ":" + std::to_string(row));
}
