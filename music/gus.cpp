#include "music/gus.h"

#include "machine/interrupts.h"
#include "machine/ports.h"
#include "machine/state.h"

using machine::Cli;
using machine::PortIn8;
using machine::PortOut16;
using machine::PortOut8;
using machine::Sti;

uint16_t GusBase = GusNoCard;
uint16_t GusVoicePort = GusNoCard + 0x102;
uint16_t GusRegisterPort = GusNoCard + 0x103;
uint16_t GusDataLowPort = GusNoCard + 0x104;
uint16_t GusDataHighPort = GusNoCard + 0x105;
uint16_t GusDramPort = GusNoCard + 0x107;
SNAPSHOT_STATE(GusBase);
SNAPSHOT_STATE(GusVoicePort);
SNAPSHOT_STATE(GusRegisterPort);
SNAPSHOT_STATE(GusDataLowPort);
SNAPSHOT_STATE(GusDataHighPort);
SNAPSHOT_STATE(GusDramPort);

namespace {

// Register writes through the port map: select, then data.
void Write8(uint8_t reg, uint8_t value) {
  PortOut8(GusRegisterPort, reg);
  PortOut8(GusDataHighPort, value);
}

void Write16(uint8_t reg, uint16_t value) {
  PortOut8(GusRegisterPort, reg);
  PortOut16(GusDataLowPort, value);
}

// An address register pair: high part first, then low.
void WriteAddress(uint8_t highReg, uint32_t address) {
  Write16(highReg, GusAddressHigh(address));
  Write16(uint8_t(highReg + 1), GusAddressLow(address));
}

// The reset register, reached from GusBase: the probe uses it before any port
// map exists.
void WriteReset(uint8_t value) {
  PortOut8(GusBase + 0x103, 0x4C);
  PortOut8(GusBase + 0x105, value);
}

// Registers 43h/44h: the card memory address for the next data port access.
void SetDramAddress(uint32_t address) {
  PortOut8(GusBase + 0x103, 0x43);
  PortOut16(GusBase + 0x104, uint16_t(address));
  PortOut8(GusBase + 0x103, 0x44);
  PortOut8(GusBase + 0x105, uint8_t(address >> 16));
}

}  // namespace

void GusDelay() {
  for (int i = 0; i < 7; ++i) PortIn8(GusBase + 0x100);
}

uint8_t GusPeek(uint32_t address) {
  SetDramAddress(address);
  return PortIn8(GusBase + 0x107);
}

void GusPoke(uint32_t address, uint8_t value) {
  SetDramAddress(address);
  PortOut8(GusBase + 0x107, value);
}

bool GusProbe(uint16_t base) {
  const uint16_t saved = GusBase;
  GusBase = base;
  WriteReset(0);
  GusDelay();
  GusDelay();
  WriteReset(1);
  // Two bytes 256 apart: a card with memory keeps both.
  GusPoke(0, 0xAA);
  GusPoke(0x100, 0x55);
  const uint8_t back = GusPeek(0);
  GusBase = saved;
  return back == 0xAA;
}

void GusMapPorts() {
  GusVoicePort = GusBase + 0x102;
  GusRegisterPort = GusBase + 0x103;
  GusDataLowPort = GusBase + 0x104;
  GusDataHighPort = GusBase + 0x105;
  GusDramPort = GusBase + 0x107;
}

void GusDetect() {
  if (GusBase == GusNoCard) {
    for (uint16_t base = 0x210; base <= 0x270; base += 0x10) {
      if (GusProbe(base)) {
        GusBase = base;
        break;
      }
    }
  }
  if (GusBase != GusNoCard) GusMapPorts();
}

void GusInit() {
  PortOut8(GusBase, 3);   // mix control: line in and out off while resetting
  Write8(0x4C, 1);
  GusDelay();
  Write8(0x4C, 0);
  GusDelay();
  Write8(0x4C, 1);
  GusDelay();
  Write8(0x4C, 7);
  Write8(0x0E, 0xC0 + 14 - 1);   // 14 active voices: 44,100 samples a second
  GusDelay();
  PortOut8(GusBase, 1);   // mix control: output on
  Write8(0x4C, 7);
  for (uint8_t voice = 1; voice <= 14; ++voice) {
    PortOut8(GusVoicePort, voice);
    Write8(0x00, 2);      // stop
    Write8(0x0D, 2);      // no volume ramp
    Write16(0x0A, 0);
    Write16(0x0B, 0);
    Write16(0x09, 0);
  }
}

void GusSetFrequency(uint8_t voice, uint16_t value) {
  Cli();
  PortOut8(GusVoicePort, voice);
  Write16(0x01, value);
  Sti();
}

void GusSetPan(uint8_t voice, uint8_t pan) {
  Cli();
  PortOut8(GusVoicePort, voice);
  Write8(0x0C, pan);
  Sti();
}

void GusSetVolume(uint8_t voice, uint16_t volume) {
  Cli();
  PortOut8(GusVoicePort, voice);
  Write16(0x09, volume);
  Sti();
}

void GusStopVoice(uint8_t voice) {
  Cli();
  PortOut8(GusVoicePort, voice);
  PortOut8(GusVoicePort, voice);
  PortOut8(GusRegisterPort, 0x80);
  // Stop request and stopped set, voice interrupt bit cleared; written twice
  // because the card may miss the first write while it is busy.
  const uint8_t control = uint8_t((PortIn8(GusDataHighPort) & 0xDF) | 3);
  Write8(0x00, control);
  GusDelay();
  Write8(0x00, control);
  Sti();
  GusSetVolume(voice, 0);
}

void GusStartVoice(uint8_t voice, uint8_t mode, uint32_t start, uint32_t loopStart, uint32_t loopEnd,
                   uint16_t frequency, uint16_t volume) {
  Cli();
  PortOut8(GusVoicePort, voice);
  Write8(0x00, 2);
  Write16(0x09, volume);   // straight to the volume, no ramp
  Write16(0x01, frequency);
  WriteAddress(0x0A, start);
  WriteAddress(0x02, loopStart);
  WriteAddress(0x04, loopEnd);
  Write8(0x00, mode & 0xFE);
  Sti();
}

void GusSetPosition(uint8_t voice, uint32_t address) {
  Cli();
  PortOut8(GusVoicePort, voice);
  PortOut8(GusVoicePort, voice);
  WriteAddress(0x0A, address);
  Sti();
}

void GusSilenceAll() {
  for (uint8_t voice = 1; voice <= 14; ++voice) GusStopVoice(voice);
}
