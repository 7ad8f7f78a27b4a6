// The Gravis UltraSound: probing, reset, card memory and the voice operations
// the player needs. Everything goes straight to the card's ports.
#pragma once
#include <cstdint>

// The card's base port, 2x0h. 200h means no card known.
constexpr uint16_t GusNoCard = 0x200;
extern uint16_t GusBase;

// The port map the voice operations use, set from GusBase by GusDetect.
// Until a card is found it points at the ports of base 200h, where nothing
// answers, so the operations are harmless without a card.
extern uint16_t GusVoicePort;      // base + 102h, voice select
extern uint16_t GusRegisterPort;   // base + 103h, register select
extern uint16_t GusDataLowPort;    // base + 104h, 16-bit data
extern uint16_t GusDataHighPort;   // base + 105h, 8-bit data
extern uint16_t GusDramPort;       // base + 107h, card memory data

// Word per period 10..1050: the card's frequency control for that period.
// Entries below 10 are 0. Built by PlayerReset.
constexpr int FrequencyTableSize = 1051;
extern uint16_t FrequencyTable[FrequencyTableSize];
void BuildFrequencyTable();

void GusDelay();
// True when a card answers at base (GusBase is left as it was).
bool GusProbe(uint16_t base);
// Port map := GusBase + 102h, 103h, 104h, 105h, 107h.
void GusMapPorts();
void GusDetect();
void GusInit();

uint8_t GusPeek(uint32_t address);
void GusPoke(uint32_t address, uint8_t value);

// Voice operations. Voice 0 is never used; channel c plays on voice c + 1.
void GusSetFrequency(uint8_t voice, uint16_t value);
void GusSetPan(uint8_t voice, uint8_t pan);
void GusSetVolume(uint8_t voice, uint16_t volume);
void GusStopVoice(uint8_t voice);
// Mode 0: play once up to loopEnd; mode 8: loop between loopStart and loopEnd.
void GusStartVoice(uint8_t voice, uint8_t mode, uint32_t start, uint32_t loopStart, uint32_t loopEnd,
                   uint16_t frequency, uint16_t volume);
void GusSetPosition(uint8_t voice, uint32_t address);
void GusSilenceAll();

// A card memory address as the two 16-bit halves of the address registers.
constexpr uint16_t GusAddressHigh(uint32_t a) { return uint16_t((a >> 7) & 0x1FFF); }
constexpr uint16_t GusAddressLow(uint32_t a) { return uint16_t((a & 0x7F) << 9); }
