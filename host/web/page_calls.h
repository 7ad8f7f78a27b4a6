// What the page's face asks of the page (page.js): the sound, the picture,
// the control bar and what the user did. Each call is a few lines of
// JavaScript in page_calls.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/controller/controls.h"
#include "host/controller/step_list.h"

namespace host::page {

// The sound: none (no Web Audio: the show runs on the wall clock), waiting
// for the user's click or Space, or running.
enum class SoundState { None = 0, Waiting = 1, Running = 2 };
SoundState Sound();
// Play seconds of sound handed to the output so far; a gap in the queue
// holds it, a pause stops it.
double SoundClock();
// Seconds from there until it is heard.
double SoundLatency();
// Interleaved stereo at 44,100 Hz, to be played after what is queued.
void QueueSound(const int16_t* samples, size_t frames);
// Drops what is queued; the play clock then, at which the next sample plays.
double JumpSound();
void PauseSound(bool paused);
// The level it is heard at, after the worklet: the samples stay the show's.
void Volume(int percent, bool muted);

// The frame on screen: 320x200 RGBA; its retrace, step (by its name, as the
// trace has it), song position ("6:17") and CRC (once asked for) for the
// page's dataset, and the name its screenshot gets.
void Draw(const uint8_t* rgba);
void Shown(uint64_t retrace, const char* step, const std::string& position, std::optional<uint32_t> crc,
           const std::string& screenshot);
// Whether the page has been asked for the frames' CRCs.
bool CrcAsked();
// The status line, as text and as its strip in the intro's font (ARGB).
void Status(const std::string& text, const uint32_t* argb, int width, int height);
// The picture's size in the display's pixels, once the page has laid it
// out, and the display's pixels to a CSS pixel, rounded.
bool PictureSize(int& width, int& height, int& pixelsAPoint);
// The run is over: the page says so and offers to start it again; or a new
// run has begun.
void Over(bool over);
// The page's address asks for something the show cannot do: it says why.
void Refused(const std::string& message);
// What the keys ask of the page itself: the status line over the picture,
// full screen, the screenshot of the frame on screen.
void ToggleStatus();
void ToggleFullscreen();
void Screenshot();
// The song's rows as text for the page's table, or none: the order, the row
// playing, the channels muted (bit c for channel c + 1) and a line for each
// row near ("17|C-3 05 A0F|--- 00 000|...", empty where the pattern has
// none), the one playing in the middle.
void Rows(bool shown, unsigned order, unsigned row, unsigned muted, const std::string& lines);
// The list of steps: opened or closed, and what it lists (the step being
// shown is entry `shown`, -1 for none).
void ToggleSteps();
void Steps(const std::vector<StepEntry>& entries, int shown);
// The address to hold: the seed and the page's other options, each left as
// it is in the address when empty (from=, to=) or given as nothing (speed=,
// the show's own pace).
struct Place {
  std::string from, to, speed;
  bool loop = false;
};
void Address(uint32_t seed, const Place& place);
// The frame under the pointer over the seek bar: 320x200 RGBA, its retrace
// and its CRC (once asked for), for the page's dataset.
void Preview(uint64_t retrace, const uint8_t* rgba, std::optional<uint32_t> crc);

// The control bar over the picture, and what it shows; the page keeps it
// while the bar hides, for the seek slider's values and the media controls.
struct BarView {
  std::string time;    // "0:47.2 / 1:15.9"
  std::string step;
  std::string sound;   // "100%", "off"
  std::string from;    // the address's from= for the frame on screen
  std::string channelsMuted;   // "2,4"
  bool paused = false, loop = false, muted = false, rows = false;
  double played = 0;   // the seek bar's place of the frame on screen
  double seconds = 0;  // the show time of the frame on screen
  double length = 0;   // the show's, once known
  double speed = 1;    // show seconds a second
  std::pair<double, double> range{-1, -1};        // the seek bar's places of the part that loops
  double rangeStart = -1;                         // and of its first frame, chosen before its last
  std::pair<double, double> loopFrames{-1, -1};   // the retraces of its first and last frames

  bool operator==(const BarView&) const = default;
};
void Controls(bool shown);
void Bar(const BarView& view);
// Where each step begins on the seek bar, 0 to 1.
void Marks(const std::vector<double>& places);
// The label over the seek bar at a place, or none.
void Hover(std::optional<double> place, const std::string& label);

// What the user did on the page, in order. Pointer events name what lies
// under the pointer (none: outside the picture) and its place along the
// seek bar; the page has already left and entered full screen itself, as a
// browser allows that only while it handles the user's gesture.
struct Event {
  enum class Kind {
    Key,          // code (KeyboardEvent.code: "Space", "KeyL"), the character it types, held down, Shift, Alt
    Move,         // the mouse moved
    Leave,        // it left the page
    Press,        // the mouse's main button went down
    Release,      // and up
    Wheel,        // up (forward) or down
    Touch,        // a finger went down
    TouchMove,
    TouchEnd,     // lifted
    TouchCancel,  // taken away by the browser
    Jump,         // to a step picked from the list of steps
  } kind = Kind::Key;
  std::string code;
  char ascii = 0;
  bool repeat = false, shift = false, alt = false;
  std::optional<Control> under;
  double place = 0;
  bool up = false;   // Wheel
  int step = -1;     // Jump: the timeline's index, as the page was given it
};
bool NextEvent(Event& event);

// Wall seconds, for a show without sound.
double WallSeconds();
// Returns to the page for that long, or until the page has an event for
// the show, whichever comes first: its events and animation frames run
// meanwhile. 0 s is one turn of the page's event loop.
void Sleep(double seconds);

}  // namespace host::page
