// The show as a web page: the emulated PC under the show, the viewer core
// over it and the page's face above. The page passes its address options as
// arguments (name, value...) and calls web_status_scale when the picture's
// size changes.
//
// The machine's waits sleep through Asyncify, which hands the page its events
// meanwhile, and an event ends the sleep. The show's work between two waits
// is a fraction of a millisecond, so it can share the page's thread, and
// longer work (the survey, a long replay) is done in slices with the page's
// turns between them; in a Worker it could not wait either without shared
// memory, which needs headers that a plain file server does not send. The
// sound plays on the audio thread, from a queue.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/controller/run_controller.h"
#include "host/controller/show_survey.h"
#include "host/controller/start_options.h"
#include "host/controller/tape_speed.h"
#include "host/picture/status_overlay.h"
#include "host/web/page_calls.h"
#include "host/web/page_face.h"
#include "host/web/page_sound.h"
#include "machine/machine.h"
#include "machine/runtime.h"

namespace {

// Where the object files travel with the page, read through the DOS calls.
constexpr const char* ObjectDir = "/show";

// The page hands each name and value percent-encoded.
std::string Decoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(uint8_t(text[i + 1])) &&
        std::isxdigit(uint8_t(text[i + 2]))) {
      out.push_back(char(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The page's file calls are slow the first time (the browser readies their
// code then), and the show first opens an object file in the middle of its
// start-up, where the page gets no turn: each file is opened and read once
// before the show, as the show does, with a turn for the page after each.
void ReadObjectFilesOnce(host::PageFace& face) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ObjectDir, ec)) {
    if (std::FILE* f = std::fopen(entry.path().c_str(), "rb")) {
      char block[4096];
      while (std::fread(block, 1, sizeof block, f) == sizeof block) {
      }
      std::fclose(f);
    }
    face.Nap(0);
  }
}

// After a run: the user asks for the show again (Space, Home or a click).
void WaitForRestart(host::PageFace& face, host::PageSound& sound) {
  host::page::Over(true);
  for (;;) {
    host::Requests requests;
    std::vector<uint16_t> keys;
    face.Listen(requests, keys);
    bool again = false;
    for (const host::Request& r : requests)
      again = again || r.action == host::ViewerAction::TogglePause || r.action == host::ViewerAction::StartOver;
    if (again) break;
    face.Nap(0.05);
  }
  sound.Pause(false);   // a run ended while paused leaves the sound paused
  face.RunBegins();
  host::page::Over(false);
}

}  // namespace

// The status line's blow-up over a picture of that size in the display's
// pixels, as in the window; at least minScale, the display's pixels to a CSS
// pixel.
extern "C" EMSCRIPTEN_KEEPALIVE int web_status_scale(int pictureWidth, int pictureHeight, int minScale) {
  return std::max(minScale, host::StatusOverlay::Scale(pictureWidth, pictureHeight));
}

int main(int argc, char** argv) {
  // The module's start was a long task of its own: the show begins in the next.
  host::page::Sleep(0);
  if (argc % 2 != 1) {
    host::page::Refused("the options come in pairs of a name and a value");
    return 64;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 1; i + 1 < argc; i += 2) pairs.emplace_back(Decoded(argv[i]), Decoded(argv[i + 1]));
  host::AddressOptions options;
  if (const auto problem = host::ParseAddressOptions(pairs, options)) {
    host::page::Refused(*problem);
    return 64;
  }
  host::Session session;
  // One seed for the page's whole session, so that a seek replays the show that was playing.
  session.seed = options.seed ? *options.seed : machine::ClockSeed();
  session.timeOfDay = machine::HostTimeOfDay();
  session.dir = ObjectDir;
  session.until = options.to;
  session.loop = options.loop;
  if (options.speed) session.speed = *options.speed;
  static host::PageFace face;
  static host::PageSound sound;
  static host::TapeSpeed heard(sound);   // the sound at the pace the show plays at
  ReadObjectFilesOnce(face);
  std::optional<host::Survey> survey;
  if (options.from) {
    host::Session whole = session;   // the keyframes of the whole show, whatever to= cuts off
    whole.until.reset();
    survey = host::SurveyShow(whole, host::KeyframeSpacing{}, &face);
    const host::Start start = host::CheckStart("from", *options.from, survey->map, options.to, "to");
    if (!start.target) {
      host::page::Refused(start.problem);
      return 64;
    }
    session.from = start.target;
  }

  for (;;) {
    host::RunController controller(session, face, heard);
    if (survey) controller.Surveyed(*survey);
    controller.Run();
    // The next run of the session seeks with what this one's survey found,
    // and goes on with it if it is not done.
    survey = controller.SurveyMade();
    // What the viewer set stays set when the show is played again.
    session.loop = controller.Status().loop;
    session.range = controller.Status().range;
    session.volume = controller.Status().volume;
    session.muted = controller.Status().muted;
    session.speed = controller.Status().speed;
    session.channelsMuted = controller.Status().channelsMuted;
    WaitForRestart(face, sound);
    // The play clock goes on from where the last run left it: the new run
    // lands on its first frame there, or on the first of the part that loops.
    session.from = host::ShowTarget::Frame(session.range ? session.range->first : 0);
  }
}
