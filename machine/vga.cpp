#include "machine/vga.h"

#include <cstring>

#include "machine/clock.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/time.h"

namespace machine {

namespace {

// The 256-colour table the video BIOS loads for mode 13h: 16 EGA colours,
// 16 greys, then nine hue wheels of 24 (three intensities, each in three
// saturations), then 8 blacks.
constexpr Palette BuildDefaultPalette() {
  Palette p{};
  constexpr uint8_t ega[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  constexpr uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  constexpr uint8_t levels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  int i = 0;
  for (const auto& c : ega)
    for (uint8_t v : c) p[i++] = v;
  for (uint8_t g : grey)
    for (int k = 0; k < 3; ++k) p[i++] = g;
  // One wheel runs blue, magenta, red, yellow, green, cyan and back: each
  // component follows the same trapezoid of level indices, 8 steps apart.
  auto trapezoid = [](int k) {
    k = (k % 24 + 24) % 24;
    if (k < 4) return k;
    if (k <= 12) return 4;
    if (k < 16) return 16 - k;
    return 0;
  };
  for (const auto& l : levels) {
    for (int s = 0; s < 24; ++s) {
      p[i++] = l[trapezoid(s)];
      p[i++] = l[trapezoid(s - 8)];
      p[i++] = l[trapezoid(s + 8)];
    }
  }
  return p;  // the last 8 entries stay black
}

constexpr Palette DefaultPalette = BuildDefaultPalette();

struct VgaRegisters {
  Palette dac{};
  uint8_t writeIndex = 0, readIndex = 0;
  uint8_t writePhase = 0, readPhase = 0;
  uint8_t pending[3] = {};
  bool reading = false;
  // Spin detection for 3DAh: a second read at the same virtual time with the
  // same answer is a busy poll, so the clock moves on to the next change.
  Time lastReadTime = -1;
  uint8_t lastStatus = 0;

  bool Valid() const { return writePhase < 3 && readPhase < 3; }
};

struct VgaDevice final : PortDevice {
  VgaRegisters r;

  bool Claims(uint16_t port) const override {
    return port == 0x3C7 || port == 0x3C8 || port == 0x3C9 || port == 0x3DA;
  }

  void Out8(uint16_t port, uint8_t value) override {
    switch (port) {
      case 0x3C8:
        r.writeIndex = value;
        r.writePhase = 0;
        r.reading = false;
        break;
      case 0x3C7:
        r.readIndex = value;
        r.readPhase = 0;
        r.reading = true;
        break;
      case 0x3C9:
        r.pending[r.writePhase++] = value & 63;
        if (r.writePhase == 3) {
          std::memcpy(&r.dac[r.writeIndex * 3], r.pending, 3);
          ++r.writeIndex;
          r.writePhase = 0;
        }
        break;
      default: break;
    }
  }

  uint8_t Status(Time t) const {
    const Time inFrame = t % FramePeriod;
    // Bit 3 during the vertical retrace; bit 0 whenever the display is off.
    return inFrame >= FramePeriod - RetraceLength ? 0x09 : 0x00;
  }

  uint8_t In8(uint16_t port) override {
    if (port == 0x3C9) {
      const uint8_t v = r.dac[r.readIndex * 3 + r.readPhase++];
      if (r.readPhase == 3) {
        ++r.readIndex;
        r.readPhase = 0;
      }
      return v;
    }
    if (port == 0x3DA) {
      uint8_t s = Status(Now());
      if (Now() == r.lastReadTime && s == r.lastStatus) {
        const Time inFrame = Now() % FramePeriod, frameStart = Now() - inFrame;
        const Time retraceStart = frameStart + FramePeriod - RetraceLength;
        AdvanceTo(Now() < retraceStart ? retraceStart : frameStart + FramePeriod);
        s = Status(Now());
      }
      r.lastReadTime = Now();
      r.lastStatus = s;
      return s;
    }
    if (port == 0x3C7) return r.reading ? 0x03 : 0x00;
    if (port == 0x3C8) return r.writeIndex;
    return 0xFF;
  }
};

VgaDevice Vga;
uint8_t Mode = 0x03;
SNAPSHOT_DEVICE(Vga);
SNAPSHOT_STATE(Mode);

}  // namespace

const Palette& DefaultVgaPalette() { return DefaultPalette; }

const Palette& DacPalette() { return Vga.r.dac; }

void SetVideoMode13() {
  std::memset(VideoMemory, 0, sizeof VideoMemory);
  Vga.r.dac = DefaultVgaPalette();
  Mode = 0x13;
}

uint8_t VideoMode() { return Mode; }

void ResetVga() {
  Vga = VgaDevice{};
  Mode = 0x03;
  AttachDevice(&Vga);
}

}  // namespace machine
