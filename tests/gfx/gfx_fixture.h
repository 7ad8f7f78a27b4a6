// A machine with three Pages back to back, and a way to see which bytes of a
// window an operation wrote.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "gfx/screen.h"
#include "machine/machine.h"
#include "machine/memory.h"

class Gfx : public ::testing::Test {
 protected:
  static constexpr uint8_t Blank = 0xEE;

  void SetUp() override {
    machine::ResetMachine();
    auto* a = static_cast<uint8_t*>(machine::GetMem(PageSize));
    machine::GetMem(PageSize);
    machine::GetMem(PageSize);
    machine::GetMem(PageMargin);
    PageA = machine::HeapWindow(a);
    PageB = machine::HeapWindow(a + PageSize);
    PageC = machine::HeapWindow(a + 2 * PageSize);
    Clear(VgaScreen);
    std::memset(a, Blank, 3 * PageSize + PageMargin);
  }

  static void Clear(Target t) { std::memset(t.base, Blank, machine::WindowSize); }

  // Offsets of the window that no longer hold Blank.
  static std::set<uint16_t> Written(Target t) {
    std::set<uint16_t> s;
    for (uint32_t i = 0; i < machine::WindowSize; ++i)
      if (t.base[i] != Blank) s.insert(uint16_t(i));
    return s;
  }

  static uint16_t At(int x, int y) { return uint16_t(320 * y + x); }

  // Varied bytes for sources, never Blank, so that every copied byte shows.
  static uint8_t Varied(uint32_t i) {
    const uint8_t v = uint8_t(i * 13 + i / 320);
    return v == Blank ? 0 : v;
  }
  static void Pattern(Target t) {
    for (uint32_t i = 0; i < machine::WindowSize; ++i) t.base[i] = Varied(i);
  }
};
