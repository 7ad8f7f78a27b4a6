#include "driver/timeline.h"

#include <iterator>
#include <stdexcept>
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
  // What the viewers show of it: a few plain words, the README's heading for
  // the first step under it.
  const char* title;
  void (*run)();
  // The step from the top of a pass of its loop, where the loop passes
  // machine::ResumePoint; none for the steps short enough to replay whole.
  void (*resume)() = nullptr;
};

// Each step returns when its end condition holds; the next starts from the
// screen and palette it left.
constexpr Step Timeline[] = {
    {"OpeningScene", "Opening", OpeningScene, OpeningLoop},
    {"TitleReveal", "Title", TitleReveal},
    {"TitleWait", "Title waits", TitleWait},
    {"TitleSlide", "Title slides left", TitleSlide},
    {"ParticleRain", "Particle rain", ParticleRain},
    {"DownwardWipe", "Rain swept away", DownwardWipe},
    {"Sky", "Sky and caption", Sky},
    {"Thicket", "Thicket", Thicket},
    {"CaptionSetup", "Caption ready", CaptionSetup},
    {"CaptionWait", "Caption waits", CaptionWait},
    {"SunriseCaption", "Sunrise", SunriseCaption, SunriseCaption},
    {"BouncingBars", "Bouncing bars", BouncingBars},
    {"WireframeScene", "Wireframe cube", WireframeScene, WireframeLoop},
    {"CurtainWipe", "Curtain", CurtainWipe},
    {"GreyFade", "Fade to black", GreyFade},
    {"LandscapeScene", "Landscape", LandscapeScene, LandscapeFlight},
    {"ObjectOverPicture", "Object over the picture", ObjectOverPicture, OverPictureLoop},
    {"GreetsScreen", "Greetings", GreetsScreen},
    {"ObjectParade", "Parade", ObjectParade, ParadeLoop},
};

}  // namespace

int TimelineSteps() { return int(std::size(Timeline)); }

const char* TimelineStepName(int index) { return Timeline[index].name; }

const char* TimelineStepTitle(int index) { return Timeline[index].title; }

void RunTimeline(int first) {
  for (int i = first; i < TimelineSteps(); ++i) {
    machine::TraceEvent(std::string("begin ") + Timeline[i].name);
    Timeline[i].run();
  }
}

void ResumeTimeline(int step) {
  if (!Timeline[step].resume) throw std::logic_error(std::string(Timeline[step].name) + " has no resume point");
  Timeline[step].resume();
  RunTimeline(step + 1);
}

void RequestPosition(uint8_t order, uint8_t row) {
  RequestSongPosition(order, row);
  machine::TraceEvent("request " + std::to_string(order) + ":" + std::to_string(row));
}
