// The intro as a web page: the emulated PC under the show and the page above
// it. The page passes its address options as arguments (name, value...),
// calls web_present at each animation frame and web_status_scale when the
// picture's size changes.
//
// The machine's waits sleep through Asyncify, which hands the page its events
// meanwhile. The show's work between two waits is a fraction of a
// millisecond, so it can share the page's thread; in a Worker it could not
// wait either without shared memory, which needs headers that a plain file
// server does not send. The sound plays on the audio thread, from a queue.
#include <emscripten.h>

#include <string>
#include <vector>

#include "host/controller/run_controller.h"
#include "host/web/page_calls.h"
#include "host/web/page_options.h"
#include "host/web/web_host.h"
#include "host/picture/status_overlay.h"
#include "machine/machine.h"
#include "machine/runtime.h"

namespace {

// Where the object files travel with the page, read through the DOS calls.
constexpr const char* ObjectDir = "/show";

host::WebHost* TheHost = nullptr;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void web_present() {
  if (TheHost) TheHost->PresentDue();
}

// The status line's blow-up over a picture of that size, as in the window.
extern "C" EMSCRIPTEN_KEEPALIVE int web_status_scale(int pictureWidth, int pictureHeight) {
  return host::StatusOverlay::Scale(pictureWidth, pictureHeight);
}

int main(int argc, char** argv) {
  host::PageOptions options;
  if (const auto error = host::ParsePageOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
    host::page::Refused(*error);
    return 64;
  }
  host::Session session;
  // One seed for the page's whole session, so that a seek replays the show that was playing.
  session.seed = options.seed ? *options.seed : machine::ClockSeed();
  session.timeOfDay = machine::HostTimeOfDay();
  session.dir = ObjectDir;
  session.from = options.from;

  static host::WebHost web;
  TheHost = &web;
  for (;;) {
    host::RunController controller(session, web);
    web.Drive(&controller);
    controller.Run();
    web.Drive(nullptr);
    web.Finish();
    session.loop = controller.Looping();
    web.WaitForRestart();
    // The play clock goes on from where the last run left it: the new run
    // lands on its first frame there.
    session.from = host::ShowTarget::At(0);
  }
}
