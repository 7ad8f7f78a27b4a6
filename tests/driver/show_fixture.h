// Runs the intro on the virtual clock and lets a test look at every frame
// as shown: its pixels, its DAC, and the song position at that moment.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/intro.h"
#include "machine/clock.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/runtime.h"
#include "music/player_clock.h"

struct SongAt {
  uint8_t order, row;
  bool operator==(const SongAt&) const = default;
};

// Frame n of a capture: what the screen and the DAC hold at the end of
// retrace n, with the song position then. The blocks a scene draws in the
// frame after it were decided on that same position, since no time passes
// between a retrace end and the drawing that follows it.
struct ShownFrame {
  uint64_t n;
  const uint8_t* pixels;
  const machine::Palette& dac;
  SongAt song;

  uint8_t At(int x, int y) const { return pixels[320 * y + x]; }
  std::array<uint8_t, 3> Colour(int i) const { return {dac[3 * i], dac[3 * i + 1], dac[3 * i + 2]}; }
};

class WatchingHost final : public machine::Host {
 public:
  std::function<void(const ShownFrame&)> onFrame;
  std::vector<SongAt> songs;   // per frame

  void ShowFrame(uint64_t n, machine::Time, const uint8_t* pixels, const machine::Palette& dac) override {
    songs.push_back({CurrentOrder, CurrentRow});
    if (onFrame) onFrame({n, pixels, dac, songs.back()});
  }
};

// The retrace at which each step began, from the trace events.
struct StepWatch final : machine::Monitor {
  std::vector<std::pair<std::string, uint64_t>> begins;
  std::vector<std::string> events;
  void OnEvent(std::string_view text) override {
    events.emplace_back(text);
    if (text.starts_with("begin ")) begins.emplace_back(text.substr(6), machine::RetracesEnded());
  }
  // First frame of a step; fails the test when the step never began.
  uint64_t Begin(const std::string& step) const {
    for (const auto& [name, retrace] : begins)
      if (name == step) return retrace;
    ADD_FAILURE() << step << " never began";
    return 0;
  }
};

class Show : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::ResetMachine();
    machine::SetFixedSeed(7);
    machine::SetHost(&host);
    machine::SetMonitor(&steps);
  }
  void TearDown() override {
    machine::SetHost(nullptr);
    machine::SetMonitor(nullptr);
  }

  // The whole show, or up to a show time in seconds; returns the exit code.
  int RunShow(std::optional<double> untilSeconds = std::nullopt) {
    if (untilSeconds) machine::SetShowEnd(machine::FromSeconds(*untilSeconds));
    ::testing::internal::CaptureStdout();
    const int code = IntroMain();
    console = ::testing::internal::GetCapturedStdout();
    return code;
  }

  WatchingHost host;
  StepWatch steps;
  std::string console;
};

using Rgb = std::array<uint8_t, 3>;
