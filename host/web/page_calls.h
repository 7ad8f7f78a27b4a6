// What the page's face asks of the page (page.js): the sound, the picture and
// the keys. Each call is a few lines of JavaScript in page_calls.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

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

// The frame on screen: 320x200 RGBA; its retrace, step and CRC for the
// page's dataset, and the name its screenshot gets.
void Draw(const uint8_t* rgba);
void Shown(uint64_t retrace, const char* step, uint32_t crc, const std::string& screenshot);
// The status line, as text and as its strip in the intro's font (ARGB).
void Status(const std::string& text, const uint32_t* argb, int width, int height);
// The run is over: the page says so and offers to start it again; or a new
// run has begun.
void Over(bool over);
// The page's address asks for something the show cannot do: it says why.
void Refused(const std::string& message);

// The next key the page saw, as KeyboardEvent.code ("Space", "KeyL"); false
// when there is none.
struct Key {
  std::string code;
  char ascii = 0;   // the character it types, if one
  bool repeat = false;
};
bool NextKey(Key& key);

// Wall seconds, for a show without sound.
double WallSeconds();
// Returns to the page for that long: its events and animation frames run.
void Sleep(double seconds);

}  // namespace host::page
