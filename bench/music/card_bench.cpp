// The sound card's mixer: four looping voices at the player's pitches and
// volumes, one second of output per iteration, through the clock as a run
// of the player drains it (the mix alone, a voice muted, the voices' own
// outputs kept); and one voice through each build of the inner loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/ports.h"
#include "machine/ultrasound.h"
#include "machine/ultrasound_voice.h"

namespace {

constexpr uint16_t Base = 0x240;

void Reg8(uint8_t reg, uint8_t value) {
  machine::PortOut8(Base + 0x103, reg);
  machine::PortOut8(Base + 0x105, value);
}

void Reg16(uint8_t reg, uint16_t value) {
  machine::PortOut8(Base + 0x103, reg);
  machine::PortOut16(Base + 0x104, value);
}

void Address(uint8_t highReg, uint32_t a) {
  Reg16(highReg, uint16_t(a >> 7 & 0x1FFF));
  Reg16(uint8_t(highReg + 1), uint16_t((a & 0x7F) << 9));
}

void StartCard() {
  machine::ResetMachine();
  machine::AttachSoundCard(Base);
  Reg8(0x4C, 7);
  Reg8(0x0E, 0xCD);
  machine::PortOut8(Base, 1);
  for (uint32_t a = 0; a < 4096; ++a) {
    Reg16(0x43, uint16_t(a));
    Reg8(0x44, 0);
    machine::PortOut8(Base + 0x107, uint8_t(a * 37 ^ a >> 3));
  }
  const uint16_t frequencies[4] = {194, 97, 388, 735};   // periods 428, 856, 214, 113
  for (uint8_t voice = 1; voice <= 4; ++voice) {
    machine::PortOut8(Base + 0x102, voice);
    Reg8(0x00, 2);
    Reg8(0x0C, voice % 2 ? 3 : 11);
    Reg16(0x09, 53700);
    Reg16(0x01, frequencies[voice - 1]);
    Address(0x0A, 16 + voice * 512);
    Address(0x02, 16 + voice * 512 + 64);
    Address(0x04, 16 + voice * 512 + 64 + 300 * voice);
    Reg8(0x00, 8);
  }
}

// The mix as it always is; with voice 2 muted; with each voice's own
// output kept as well, for stems.
enum class Mixing { Plain, Muted, Stems };

void BM_FourVoicesOneSecond(benchmark::State& state) {
  const Mixing mixing = Mixing(state.range(0));
  machine::SetVoiceMuted(2, mixing == Mixing::Muted);
  machine::SetVoiceOutputs(mixing == Mixing::Stems ? 0b11110 : 0);
  StartCard();
  machine::Time t = machine::Now();
  for (auto _ : state) {
    t += machine::UnitsPerSecond;
    machine::AdvanceTo(t);
    machine::FlushAudio();
  }
  state.SetItemsProcessed(state.iterations() * machine::AudioRate);
  state.SetLabel(mixing == Mixing::Plain ? "mix" : mixing == Mixing::Muted ? "voice 2 muted" : "own outputs kept");
  machine::DetachSoundCard();
  machine::SetVoiceMuted(2, false);
  machine::SetVoiceOutputs(0);
}
BENCHMARK(BM_FourVoicesOneSecond)
    ->Arg(int(Mixing::Plain))
    ->Arg(int(Mixing::Muted))
    ->Arg(int(Mixing::Stems))
    ->Unit(benchmark::kMillisecond);

// One voice through the mixer's inner loop, 256 frames a call (a block the
// player's register writes cut short), looping over 300 bytes at a low and a
// high note of the player and at a step of four bytes (which AVX2 gathers):
// the plain build against the AVX2 one. The mix is cleared for each block,
// as the card clears it.
void BM_MixVoiceBlock(benchmark::State& state) {
  using namespace machine::ultrasound;
  const Mixer mixer = Mixer(state.range(0));
  if (!MixerAvailable(mixer)) {
    state.SkipWithError("the processor lacks this build");
    return;
  }
  std::vector<uint8_t> memory(MemoryBytes);
  for (uint32_t a = 0; a < 4096; ++a) memory[a] = uint8_t(a * 37 ^ a >> 3);
  Voice v;
  v.control = VoiceLoop;
  v.frequency = uint16_t(state.range(1));
  v.loopStart = 1000;
  v.loopEnd = 1300;
  v.position = 1000u << FractionBits;
  v.volume = 53700;
  v.pan = 3;
  UpdateGain(v);
  std::vector<int32_t> mix(2 * 256);
  for (auto _ : state) {
    std::fill(mix.begin(), mix.end(), 0);
    MixVoice(v, memory.data(), mix.data(), 256, mixer);
    benchmark::DoNotOptimize(mix.data());
  }
  state.SetItemsProcessed(state.iterations() * 256);
  state.SetLabel(mixer == Mixer::Avx2 ? "avx2" : "scalar");
}
BENCHMARK(BM_MixVoiceBlock)
    ->ArgsProduct({{int(machine::ultrasound::Mixer::Scalar), int(machine::ultrasound::Mixer::Avx2)}, {194, 735, 4156}});

}  // namespace
