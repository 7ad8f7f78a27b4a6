#include "host/web/page_calls.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <utility>

// Module.page is the page's side of these calls (page.js).

EM_ASYNC_JS(void, page_nap, (double ms), { await Module.page.nap(ms); });
EM_JS(int, page_sound_state, (), { return Module.page.sound.state(); });
EM_JS(double, page_sound_clock, (), { return Module.page.sound.clock(); });
EM_JS(double, page_sound_latency, (), { return Module.page.sound.latency(); });
EM_JS(void, page_queue_sound, (const int16_t* samples, size_t frames), {
  Module.page.sound.queue(HEAP16.slice(samples >> 1, (samples >> 1) + 2 * frames));
});
EM_JS(double, page_jump_sound, (), { return Module.page.sound.jump(); });
EM_JS(void, page_pause_sound, (bool paused), { Module.page.sound.pause(!!paused); });
EM_JS(void, page_volume, (int percent, bool muted), { Module.page.volume(percent, !!muted); });
EM_JS(void, page_draw, (const uint8_t* rgba), { Module.page.draw(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4)); });
EM_JS(void, page_shown, (double retrace, const char* step, const char* position, double crc, const char* screenshot), {
  Module.page.shown(retrace, UTF8ToString(step), UTF8ToString(position), crc, UTF8ToString(screenshot));
});
EM_JS(bool, page_crc_asked, (), { return Module.page.crcAsked(); });
EM_JS(void, page_status, (const char* text, const uint32_t* argb, int width, int height), {
  Module.page.status(UTF8ToString(text), HEAPU32.subarray(argb >> 2, (argb >> 2) + width * height), width, height);
});
EM_JS(bool, page_picture_size, (int* out), {
  const size = Module.page.pictureSize;
  if (!size) return false;
  HEAP32[out >> 2] = size[0];
  HEAP32[(out >> 2) + 1] = size[1];
  HEAP32[(out >> 2) + 2] = size[2];
  return true;
});
EM_JS(void, page_toggle_steps, (), { Module.page.steps.toggle(); });
// Each entry a line: its step's index, title and time, between tabs.
EM_JS(void, page_steps, (const char* entries, int shown), {
  Module.page.steps.set(UTF8ToString(entries).split("\n").filter((line) => line).map((line) => {
    const [step, title, time] = line.split("\t");
    return { step: Number(step), title, time };
  }), shown);
});
EM_JS(void, page_over, (bool over), { Module.page.over(over); });
EM_JS(void, page_refused, (const char* message), { Module.page.refused(UTF8ToString(message)); });
EM_JS(void, page_toggle_status, (), { Module.page.screen.toggleStatus(); });
EM_JS(void, page_toggle_fullscreen, (), { toggleFullscreen(); });
EM_JS(void, page_screenshot, (), { Module.page.screenshot(); });
EM_JS(void, page_rows, (bool shown, unsigned order, unsigned row, unsigned muted, const char* lines), {
  Module.page.rows.set(!!shown, order, row, muted, UTF8ToString(lines));
});
EM_JS(void, page_address, (uint32_t seed, const char* from, const char* to, const char* speed, bool loop), {
  Module.page.address(seed >>> 0, UTF8ToString(from), UTF8ToString(to), UTF8ToString(speed), !!loop);
});
EM_JS(void, page_preview, (double retrace, const uint8_t* rgba, double crc), {
  Module.page.preview(retrace, HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), crc);
});
EM_JS(void, page_controls, (bool shown), { Module.page.bar.show(!!shown); });
EM_JS(void, page_bar, (const char* time, const char* step, const char* sound, const char* from,
                       const char* channels, bool paused, bool loop, bool muted, bool rows, double played,
                       double seconds, double length, const double* more), {
  const [speed, rangeFrom, rangeTo, rangeStart, loopFrom, loopTo] = HEAPF64.subarray(more >> 3, (more >> 3) + 6);
  Module.page.bar.set({ time: UTF8ToString(time), step: UTF8ToString(step), sound: UTF8ToString(sound),
                        from: UTF8ToString(from), channelsMuted: UTF8ToString(channels), paused: !!paused,
                        loop: !!loop, muted: !!muted, rows: !!rows, played, seconds, length, speed,
                        range: rangeFrom < 0 ? null : [rangeFrom, rangeTo],
                        rangeStart: rangeStart < 0 ? null : rangeStart,
                        loopFrames: loopFrom < 0 ? null : [loopFrom, loopTo] });
});
EM_JS(void, page_marks, (const double* places, int count), {
  Module.page.bar.marks(Array.from(HEAPF64.subarray(places >> 3, (places >> 3) + count)));
});
EM_JS(void, page_hover, (bool shown, double place, const char* label), {
  Module.page.bar.hover(shown ? place : null, UTF8ToString(label));
});
// The kinds in the order of page::Event::Kind; the code and the control
// under the pointer as text, the rest in the bits returned.
EM_JS(int, page_next_event, (char* code, int codeSize, char* under, int underSize, double* place, int* step), {
  const event = Module.page.nextEvent();
  if (!event) return -1;
  const kinds = ["key", "move", "leave", "press", "release", "wheel", "touch", "touchmove", "touchend", "touchcancel",
                 "jump"];
  stringToUTF8(event.code || "", code, codeSize);
  stringToUTF8(event.under || "", under, underSize);
  HEAPF64[place >> 3] = event.place || 0;
  HEAP32[step >> 2] = Number.isInteger(event.step) ? event.step : -1;
  return kinds.indexOf(event.kind) | (event.repeat ? 16 : 0) | (event.up ? 32 : 0) | (event.shift ? 64 : 0) |
         (event.alt ? 128 : 0) | ((event.ascii || 0) << 8);
});

namespace host::page {

namespace {

// The names page.js gives the controls (their data-control attributes).
std::optional<Control> ControlNamed(const char* name) {
  static const std::pair<const char*, Control> Names[] = {
      {"picture", Control::Picture}, {"bar", Control::Bar},   {"play", Control::Play},
      {"loop", Control::Loop},       {"sound", Control::Sound}, {"fullscreen", Control::Fullscreen},
      {"seek", Control::Seek},       {"speed", Control::Speed}, {"rows", Control::Rows},
      {"channel-1", Control::Channel1}, {"channel-2", Control::Channel2}, {"channel-3", Control::Channel3},
      {"channel-4", Control::Channel4},
  };
  for (const auto& [n, control] : Names)
    if (std::strcmp(name, n) == 0) return control;
  return std::nullopt;
}

}  // namespace

SoundState Sound() { return SoundState(page_sound_state()); }
double SoundClock() { return page_sound_clock(); }
double SoundLatency() { return page_sound_latency(); }
void QueueSound(const int16_t* samples, size_t frames) { page_queue_sound(samples, frames); }
double JumpSound() { return page_jump_sound(); }
void PauseSound(bool paused) { page_pause_sound(paused); }
void Volume(int percent, bool muted) { page_volume(percent, muted); }
void Draw(const uint8_t* rgba) { page_draw(rgba); }
void Shown(uint64_t retrace, const char* step, const std::string& position, std::optional<uint32_t> crc,
           const std::string& screenshot) {
  page_shown(double(retrace), step, position.c_str(), crc ? double(*crc) : -1, screenshot.c_str());
}
bool CrcAsked() { return page_crc_asked(); }
void Status(const std::string& text, const uint32_t* argb, int width, int height) {
  page_status(text.c_str(), argb, width, height);
}
bool PictureSize(int& width, int& height, int& pixelsAPoint) {
  int size[3] = {};
  if (!page_picture_size(size)) return false;
  width = size[0];
  height = size[1];
  pixelsAPoint = std::max(size[2], 1);
  return width > 0 && height > 0;
}
void ToggleSteps() { page_toggle_steps(); }
void Steps(const std::vector<StepEntry>& entries, int shown) {
  std::string lines;
  for (const StepEntry& e : entries) lines += std::to_string(e.step) + "\t" + e.title + "\t" + e.time + "\n";
  page_steps(lines.c_str(), shown);
}
void Over(bool over) { page_over(over); }
void Refused(const std::string& message) { page_refused(message.c_str()); }
void ToggleStatus() { page_toggle_status(); }
void ToggleFullscreen() { page_toggle_fullscreen(); }
void Screenshot() { page_screenshot(); }
void Rows(bool shown, unsigned order, unsigned row, unsigned muted, const std::string& lines) {
  page_rows(shown, order, row, muted, lines.c_str());
}
void Address(uint32_t seed, const Place& p) {
  page_address(seed, p.from.c_str(), p.to.c_str(), p.speed.c_str(), p.loop);
}
void Preview(uint64_t retrace, const uint8_t* rgba, std::optional<uint32_t> crc) {
  page_preview(double(retrace), rgba, crc ? double(*crc) : -1);
}
void Controls(bool shown) { page_controls(shown); }
void Bar(const BarView& v) {
  const double more[] = {v.speed, v.range.first, v.range.second, v.rangeStart, v.loopFrames.first, v.loopFrames.second};
  page_bar(v.time.c_str(), v.step.c_str(), v.sound.c_str(), v.from.c_str(), v.channelsMuted.c_str(), v.paused, v.loop,
           v.muted, v.rows, v.played, v.seconds, v.length, more);
}
void Marks(const std::vector<double>& places) { page_marks(places.data(), int(places.size())); }
void Hover(std::optional<double> place, const std::string& label) {
  page_hover(place.has_value(), place.value_or(0), label.c_str());
}

bool NextEvent(Event& event) {
  char code[32] = {}, under[16] = {};
  double place = 0;
  int step = -1;
  const int bits = page_next_event(code, sizeof code, under, sizeof under, &place, &step);
  if (bits < 0) return false;
  event.kind = Event::Kind(bits & 15);
  event.code = code;
  event.repeat = bits & 16;
  event.up = bits & 32;
  event.shift = bits & 64;
  event.alt = bits & 128;
  event.ascii = char(bits >> 8 & 0x7F);
  event.under = ControlNamed(under);
  event.place = std::clamp(place, 0.0, 1.0);
  event.step = step;
  return true;
}

double WallSeconds() { return emscripten_get_now() / 1000.0; }

void Sleep(double seconds) { page_nap(std::clamp(seconds * 1000, 0.0, 1000.0)); }

}  // namespace host::page
