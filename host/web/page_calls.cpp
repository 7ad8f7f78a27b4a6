#include "host/web/page_calls.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// Module.page is the page's side of these calls (page.js).

EM_JS(int, page_sound_state, (), { return Module.page.sound.state(); });
EM_JS(double, page_sound_clock, (), { return Module.page.sound.clock(); });
EM_JS(double, page_sound_latency, (), { return Module.page.sound.latency(); });
EM_JS(void, page_queue_sound, (const int16_t* samples, size_t frames), {
  Module.page.sound.queue(HEAP16.slice(samples >> 1, (samples >> 1) + 2 * frames));
});
EM_JS(double, page_jump_sound, (), { return Module.page.sound.jump(); });
EM_JS(void, page_pause_sound, (bool paused), { Module.page.sound.pause(paused); });
EM_JS(void, page_draw, (const uint8_t* rgba), { Module.page.draw(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4)); });
EM_JS(void, page_shown, (double retrace, const char* step, uint32_t crc, const char* screenshot), {
  Module.page.shown(retrace, UTF8ToString(step), crc >>> 0, UTF8ToString(screenshot));
});
EM_JS(void, page_status, (const char* text, const uint32_t* argb, int width, int height), {
  Module.page.status(UTF8ToString(text), HEAPU32.subarray(argb >> 2, (argb >> 2) + width * height), width, height);
});
EM_JS(void, page_over, (bool over), { Module.page.over(over); });
EM_JS(void, page_refused, (const char* message), { Module.page.refused(UTF8ToString(message)); });
EM_JS(int, page_next_key, (char* code, int size), {
  const key = Module.page.nextKey();
  if (!key) return -1;
  stringToUTF8(key.code, code, size);
  return (key.repeat ? 1 : 0) | (key.ascii << 8);
});

namespace host::page {

SoundState Sound() { return SoundState(page_sound_state()); }
double SoundClock() { return page_sound_clock(); }
double SoundLatency() { return page_sound_latency(); }
void QueueSound(const int16_t* samples, size_t frames) { page_queue_sound(samples, frames); }
double JumpSound() { return page_jump_sound(); }
void PauseSound(bool paused) { page_pause_sound(paused); }
void Draw(const uint8_t* rgba) { page_draw(rgba); }
void Shown(uint64_t retrace, const char* step, uint32_t crc, const std::string& screenshot) {
  page_shown(double(retrace), step, crc, screenshot.c_str());
}
void Status(const std::string& text, const uint32_t* argb, int width, int height) {
  page_status(text.c_str(), argb, width, height);
}
void Over(bool over) { page_over(over); }
void Refused(const std::string& message) { page_refused(message.c_str()); }

bool NextKey(Key& key) {
  char code[32] = {};
  const int bits = page_next_key(code, sizeof code);
  if (bits < 0) return false;
  key.code = code;
  key.repeat = bits & 1;
  key.ascii = char(bits >> 8 & 0x7F);
  return true;
}

double WallSeconds() { return emscripten_get_now() / 1000.0; }

void Sleep(double seconds) { emscripten_sleep(unsigned(std::clamp(std::ceil(seconds * 1000), 1.0, 1000.0))); }

}  // namespace host::page
