// Whole-degree trigonometry in 8.8 fixed point.
#pragma once
#include <cstdint>

struct TrigEntry {
  int16_t Cos;
  int16_t Sin;
};

// round(256 cos d) and round(256 sin d) for d = 0..360; built at start-up.
extern TrigEntry TrigTable[361];
// The same cosines, present from the start.
extern const int16_t CosTable[361];

double DegToRad(double d);
void BuildTrigTable();

// Bits 8..23 of v as a signed 16-bit number: an 8.8 value back to a whole
// number, rounded towards minus infinity.
int16_t FixedToInt(int32_t v);
// max(v, 0) for the -128..127 values of the palette ramps: the low byte, or 0
// when that byte is negative as a signed 8-bit number.
int16_t ClampNonNegative(int16_t v);
