#include "machine/ultrasound.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "machine/clock.h"
#include "machine/host.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "machine/ultrasound_mix.h"
#include "machine/ultrasound_voice.h"

namespace machine {

namespace {

using namespace ultrasound;

// The synthesiser visits each active voice once per output sample at
// 617,400 voice visits a second: 14 voices give exactly the host's 44,100 Hz,
// other counts are stepped to it.
constexpr int64_t VoiceVisitsPerSecond = 617400;
constexpr int HostVoices = int(VoiceVisitsPerSecond / AudioRate);   // 14
// Frames mixed at a time: a block ends early at a register write, and longer
// ones mean fewer calls of the mixer per voice.
constexpr int BlockFrames = 1024;

// Reset register (4Ch) bits.
constexpr uint8_t ResetRun = 0x01;         // 0 holds the synthesiser in reset
constexpr uint8_t ResetDacEnable = 0x02;
// Mix control (base + 0) bit 1: line out disabled.
constexpr uint8_t MixOutputOff = 0x02;

// Output samples for the frames before virtual time t: frame k sounds at
// k / 44,100 s, so a write at t reaches every frame from that moment on.
int64_t FramesBefore(Time t) {
  return t <= 0 ? 0 : (t * AudioRate + UnitsPerSecond - 1) / UnitsPerSecond;
}

// The last value written to the registers a player dump shows.
struct WriteLog {
  uint16_t frequency = 0, volume = 0, positionHigh = 0, positionLow = 0;
  uint8_t pan = 0;
};

bool Mixing = true;
uint32_t MutedVoices = 0;    // bit v: voice v is muted
uint32_t KeptOutputs = 0;    // bit v: voice v's own output is kept
std::weak_ptr<const CardMemory> LatestMemory;
SNAPSHOT_EXEMPT(Mixing, "the host's mixing switch");
SNAPSHOT_EXEMPT(MutedVoices, "the host's mute switches, which a restore keeps");
SNAPSHOT_EXEMPT(KeptOutputs, "which voices' own outputs the host keeps");
SNAPSHOT_EXEMPT(LatestMemory, "which copy of card memory snapshots share");
static_assert(VoiceRampFrames == RampLevels, "a ramp moves one level a frame");

bool Bit(uint32_t mask, int voice) { return mask >> voice & 1; }
// The share of the output a voice's mute setting gives it.
uint16_t HeardLevel(int voice) { return Bit(MutedVoices, voice) ? 0 : RampLevels; }

// Everything of the card but its memory and its output: a snapshot copies
// it as plain bytes.
struct CardRegisters {
  std::array<Voice, SoundCardVoices> voices{};
  std::array<WriteLog, SoundCardVoices> log{};
  uint8_t voiceSelect = 0, registerSelect = 0;
  uint32_t memoryAddress = 0;
  uint8_t activeVoices = 0xCD;
  uint8_t reset = 0;                // held in reset until a driver starts it
  uint8_t mixControl = 0x03;        // line in and out off
  int64_t framesDone = 0;           // host frames rendered since power-on
  Time syncedAt = -1;
  int phase = 0;                    // voice visits owed to the next card sample
  int32_t lastLeft = 0, lastRight = 0;

  // What the registers can hold: indexes in range, addresses on the card.
  bool Valid() const {
    const auto onCard = [](const Voice& v) {
      return v.loopStart <= AddressMask && v.loopEnd <= AddressMask && v.position >> FractionBits <= AddressMask;
    };
    return voiceSelect < SoundCardVoices && phase >= 0 && phase < SoundCardVoices &&
           std::all_of(voices.begin(), voices.end(), onCard);
  }
};

class UltraSound final : public PortDevice, public AudioSource {
 public:
  explicit UltraSound(uint16_t base) : base_(base), memory_(MemoryBytes, 0) {
    r_.framesDone = FramesBefore(Now());
    ResetSynthesiser();
    SettleLevels();
  }

  uint16_t Base() const { return base_; }
  const WriteLog& Log(uint8_t voice) const { return r_.log[voice & 31]; }
  bool Sounding(uint8_t voice) const {
    const Voice& v = r_.voices[voice & 31];
    const bool heard = v.gainLeft != 0 || v.gainRight != 0;
    return (r_.reset & ResetRun) && (voice & 31) < ActiveVoices() && v.Running() && heard;
  }
  const std::vector<int16_t>& Output(int voice) const { return voiceOut_[size_t(voice)]; }

  // The voices kept from now on: each one newly kept begins with silence for
  // what is rendered and not yet handed over, so that it stays in step.
  void KeepOutputs() {
    for (int i = 0; i < SoundCardVoices; ++i) {
      std::vector<int16_t>& pending = voicePending_[size_t(i)];
      if (!Bit(KeptOutputs, i)) {
        pending.clear();
        voiceOut_[size_t(i)].clear();
      } else if (pending.size() != pending_.size()) {
        pending.assign(pending_.size(), 0);
      }
    }
  }

  void Save(StateWriter& out) {
    out.Value(r_);
    out.Elements(std::span<const int16_t>(pending_));
    if (!memoryCopy_) {
      // Zeros from the last byte that is not zero on: sample data sits low.
      // Looked for eight bytes at a time, as most of the megabyte is zeros.
      size_t end = MemorySize;
      for (uint64_t word = 0; end >= sizeof word; end -= sizeof word) {
        std::memcpy(&word, memory_.data() + end - sizeof word, sizeof word);
        if (word != 0) break;
      }
      while (end > 0 && memory_[end - 1] == 0) --end;
      memoryCopy_ = ShareCardMemory(std::vector<uint8_t>(memory_.begin(), memory_.begin() + ptrdiff_t(end)));
    }
    out.cardMemory = memoryCopy_;
  }

  void Restore(StateReader& in) {
    if (!in.cardMemory) throw SnapshotError("a snapshot with a card but without its memory");
    in.Bytes(&r_, sizeof r_);   // padding too: a snapshot of the restored card is the same bytes
    if (!r_.Valid()) throw SnapshotError("card registers that no card can hold");
    for (Voice& v : r_.voices) UpdateGain(v);
    pending_ = in.Elements<int16_t>();
    // Voices are heard as the setting has them; what the snapshot had
    // rendered and not handed over is kept for no voice of its own.
    SettleLevels();
    for (std::vector<int16_t>& pending : voicePending_) pending.clear();
    KeepOutputs();
    if (memoryCopy_ != in.cardMemory) {
      const std::vector<uint8_t>& bytes = in.cardMemory->bytes;
      if (bytes.size() > MemorySize) throw SnapshotError("card memory of a wrong size");
      std::copy(bytes.begin(), bytes.end(), memory_.begin());
      std::fill(memory_.begin() + ptrdiff_t(bytes.size()), memory_.end(), uint8_t(0));
      memory_[MemorySize] = memory_[0];
      memoryCopy_ = in.cardMemory;
    }
  }

  bool Claims(uint16_t port) const override {
    const uint16_t p = uint16_t(port - base_);
    return p == 0 || p == 0x100 || (p >= 0x102 && p <= 0x105) || p == 0x107;
  }

  void Out8(uint16_t port, uint8_t value) override {
    switch (uint16_t(port - base_)) {
      case 0x000:   // mix control, 8 bits: bit 0 line in off, bit 1 line out off, bit 2 mic on
        Sync();
        r_.mixControl = value;
        break;
      case 0x102:   // voice select, bits 0..4
        r_.voiceSelect = value & 31;
        break;
      case 0x103:   // register select
        r_.registerSelect = value;
        break;
      case 0x104:   // data low byte: the low half of a 16-bit register
        if (IsWide(r_.registerSelect))
          Write16(r_.registerSelect, uint16_t((Current16(r_.registerSelect) & 0xFF00) | value));
        break;
      case 0x105:   // data high byte: an 8-bit register, or the high half of a 16-bit one
        if (IsWide(r_.registerSelect))
          Write16(r_.registerSelect, uint16_t((Current16(r_.registerSelect) & 0x00FF) | value << 8));
        else
          Write8(r_.registerSelect, value);
        break;
      case 0x107:   // card memory data at the address of 43h/44h (no increment)
        Sync();
        memoryCopy_.reset();
        memory_[r_.memoryAddress & AddressMask] = value;
        if ((r_.memoryAddress & AddressMask) == 0) memory_[MemorySize] = value;   // the wrap's mirror
        break;
      default:
        break;
    }
  }

  void Out16(uint16_t port, uint16_t value) override {
    if (uint16_t(port - base_) != 0x104) return PortDevice::Out16(port, value);
    // One word at the data port fills a 16-bit register; an 8-bit register
    // takes the high byte, which a byte pair would have sent to base + 105h.
    if (IsWide(r_.registerSelect))
      Write16(r_.registerSelect, value);
    else
      Write8(r_.registerSelect, uint8_t(value >> 8));
  }

  uint8_t In8(uint16_t port) override {
    switch (uint16_t(port - base_)) {
      case 0x100: return 0;   // MIDI status: nothing received, nothing to send
      case 0x102: return r_.voiceSelect;
      case 0x103: return r_.registerSelect;
      case 0x104: return IsWide(r_.registerSelect) ? uint8_t(Read16(r_.registerSelect)) : 0;
      case 0x105: return IsWide(r_.registerSelect) ? uint8_t(Read16(r_.registerSelect) >> 8) : Read8(r_.registerSelect);
      case 0x107: return memory_[r_.memoryAddress & AddressMask];
      default: return 0xFF;   // mix control is write only
    }
  }

  uint16_t In16(uint16_t port) override {
    if (uint16_t(port - base_) != 0x104) return PortDevice::In16(port);
    return IsWide(r_.registerSelect) ? Read16(r_.registerSelect) : uint16_t(Read8(r_.registerSelect) << 8);
  }

  void RenderUpTo(Time t, std::vector<int16_t>& out) override {
    Render(FramesBefore(t));
    if (out.empty()) {
      out.swap(pending_);
    } else {
      out.insert(out.end(), pending_.begin(), pending_.end());
    }
    pending_.clear();
    for (int i = 0; i < SoundCardVoices; ++i)
      if (Bit(KeptOutputs, i)) {
        voiceOut_[size_t(i)].swap(voicePending_[size_t(i)]);
        voicePending_[size_t(i)].clear();
      }
  }

 private:
  // Voice registers have write numbers 00h..0Dh and read numbers 80h..8Dh.
  static int VoiceRegister(uint8_t reg) {
    if (reg <= 0x0D) return reg;
    if (reg >= 0x80 && reg <= 0x8D) return reg - 0x80;
    return -1;
  }

  static bool IsWide(uint8_t reg) {
    switch (VoiceRegister(reg)) {
      case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x09: case 0x0A: case 0x0B:
        return true;
      default:
        return reg == 0x42 || reg == 0x43;
    }
  }

  Voice& Selected() { return r_.voices[r_.voiceSelect]; }

  // The value a byte write to one half of a 16-bit register combines with.
  uint16_t Current16(uint8_t reg) {
    return VoiceRegister(reg) >= 0 ? Read16(uint8_t(VoiceRegister(reg) | 0x80)) : Read16(reg);
  }

  void Write16(uint8_t reg, uint16_t value) {
    Sync();
    Voice& v = Selected();
    WriteLog& log = r_.log[r_.voiceSelect];
    switch (reg) {
      case 0x01:   // frequency control, 16 bits: step in 1/1024 bytes per output sample
        v.frequency = value;
        log.frequency = value;
        break;
      case 0x02:   // loop start, high part: address bits 7..19 in bits 0..12
        v.loopStartHigh = value;
        v.loopStart = JoinAddress(v.loopStartHigh, v.loopStartLow);
        break;
      case 0x03:   // loop start, low part: address bits 0..6 in bits 9..15
        v.loopStartLow = value;
        v.loopStart = JoinAddress(v.loopStartHigh, v.loopStartLow);
        break;
      case 0x04:   // loop end, high part
        v.loopEndHigh = value;
        v.loopEnd = JoinAddress(v.loopEndHigh, v.loopEndLow);
        break;
      case 0x05:   // loop end, low part
        v.loopEndLow = value;
        v.loopEnd = JoinAddress(v.loopEndHigh, v.loopEndLow);
        break;
      case 0x09:   // current volume, 16 bits: bits 12..15 exponent, 4..11 mantissa
        v.volume = value;
        UpdateGain(v);
        log.volume = value;
        break;
      case 0x0A: {   // current position, high part: address bits 7..19 in bits 0..12
        const uint32_t keep = (0x7Fu << FractionBits) | FractionMask;
        v.position = (v.position & keep) | uint32_t(value & 0x1FFF) << (7 + FractionBits);
        log.positionHigh = value;
        break;
      }
      case 0x0B: {   // current position, low part: address bits 0..6 in bits 9..15, bits 0..8 fraction
        const uint32_t keep = ~((0x7Fu << FractionBits) | FractionMask);
        v.position = (v.position & keep) | uint32_t(value >> 9 & 0x7F) << FractionBits | uint32_t(value & 0x1FF) << 1;
        log.positionLow = value;
        break;
      }
      case 0x43:   // card memory address bits 0..15
        r_.memoryAddress = (r_.memoryAddress & 0xFF0000) | value;
        break;
      default:     // 42h DMA start address: no DMA on this card
        break;
    }
  }

  void Write8(uint8_t reg, uint8_t value) {
    Sync();
    Voice& v = Selected();
    switch (reg) {
      case 0x00:   // voice control: bit 0 stopped, bit 1 stop, bit 3 loop; the
                   // voice runs while bits 0 and 1 are clear. The other bits are
                   // kept for reads but not acted on (no 16-bit data, no
                   // backwards or ping-pong play, no voice interrupts).
        v.control = value;
        break;
      case 0x06: v.rampRate = value; break;    // volume ramp rate
      case 0x07: v.rampStart = value; break;   // volume ramp start
      case 0x08: v.rampEnd = value; break;     // volume ramp end
      case 0x0C:   // pan position, bits 0..3: 0 left, 7 about centre, 15 right
        v.pan = value & 15;
        UpdateGain(v);
        r_.log[r_.voiceSelect].pan = value;
        break;
      case 0x0D:   // volume ramp control. Ramps are not run: the volume moves
                   // only when 09h is written.
        v.rampControl = value;
        break;
      case 0x0E:   // active voices: C0h + voices - 1, bits 0..4
        r_.activeVoices = value;
        break;
      case 0x44:   // card memory address bits 16..23 (the card decodes 16..19)
        r_.memoryAddress = (r_.memoryAddress & 0x00FFFF) | uint32_t(value) << 16;
        break;
      case 0x4C:   // reset: bit 0 run (0 resets and holds), bit 1 DAC on, bit 2 interrupts
        if (!(value & ResetRun)) ResetSynthesiser();
        r_.reset = value;
        break;
      default:     // DMA, timers, sampling and joystick are not fitted
        break;
    }
  }

  uint16_t Read16(uint8_t reg) {
    Sync();   // the position and the stopped bit are live
    const Voice& v = Selected();
    switch (reg) {
      case 0x81: return v.frequency;
      case 0x82: return v.loopStartHigh;
      case 0x83: return v.loopStartLow;
      case 0x84: return v.loopEndHigh;
      case 0x85: return v.loopEndLow;
      case 0x89: return v.volume;
      case 0x8A: return AddressHigh(v.position >> FractionBits);
      case 0x8B: return uint16_t(AddressLow(v.position >> FractionBits) | (v.position & FractionMask) >> 1);
      case 0x43: return uint16_t(r_.memoryAddress);
      default: return 0;
    }
  }

  uint8_t Read8(uint8_t reg) {
    Sync();
    const Voice& v = Selected();
    switch (reg) {
      case 0x80: return v.control;
      case 0x86: return v.rampRate;
      case 0x87: return v.rampStart;
      case 0x88: return v.rampEnd;
      case 0x8C: return v.pan;
      case 0x8D: return uint8_t(v.rampControl | 1);   // bit 0: the ramp is stopped
      case 0x8E: return r_.activeVoices;
      case 0x44: return uint8_t(r_.memoryAddress >> 16);
      case 0x4C: return r_.reset;
      default: return 0;
    }
  }

  // Every voice stopped and silent, 14 voices; card memory survives.
  void ResetSynthesiser() {
    r_.voices.fill(Voice{});
    r_.activeVoices = 0xCD;
  }

  int ActiveVoices() const { return (r_.activeVoices & 31) + 1; }

  // Before a write changes the sound: the output up to this moment. A tick
  // writes many registers at one moment; the first write does the work.
  void Sync() {
    if (Now() == r_.syncedAt) return;
    r_.syncedAt = Now();
    Render(FramesBefore(r_.syncedAt));
  }

  void Render(int64_t frames) {
    while (r_.framesDone < frames) {
      const int block = int(std::min<int64_t>(frames - r_.framesDone, BlockFrames));
      const int voices = ActiveVoices();
      if (voices == HostVoices) r_.phase = 0;
      const int phase = r_.phase;   // the voices' own outputs step from here, as the mix does
      const int visits = (r_.phase + HostVoices * block) / voices;   // card samples in the block
      const bool running = r_.reset & ResetRun;
      // Not mixing, the voices only move on, but the block's last card sample
      // is made: a change to a slower rate holds it. At other rates every
      // frame depends on earlier samples, so they are mixed and not heard.
      const bool quiet = !Mixing && voices == HostVoices;
      const int skipped = quiet ? visits - 1 : 0;
      const bool audible = running && (r_.reset & ResetDacEnable) && !(r_.mixControl & MixOutputOff) && Mixing;
      std::fill_n(mix_.begin() + 2 * skipped, 2 * (visits - skipped), 0);
      for (int i = 0; i < SoundCardVoices; ++i) {
        Voice& v = r_.voices[size_t(i)];
        if (!running || i >= voices || quiet) {
          level_[size_t(i)] = HeardLevel(i);   // nobody hears the change
          if (running && i < voices && v.Running()) {
            if (skipped) AdvanceVoice(v, skipped);
            MixVoice(v, memory_.data(), mix_.data() + 2 * skipped, visits - skipped, mixer_);
          }
          if (Bit(KeptOutputs, i)) KeepSilence(i, block);
        } else if (AddVoice(i, visits) && Bit(KeptOutputs, i)) {
          KeepOwn(i, block, voices, phase, audible);
        }
      }
      const size_t at = pending_.size();
      pending_.resize(at + size_t(2 * block));
      int16_t* out = pending_.data() + at;
      if (voices == HostVoices) {   // one card sample a frame
        if (audible)
          SaturateMix(mix_.data(), out, 2 * block, mixer_);
        else
          std::fill_n(out, 2 * block, int16_t(0));
        r_.lastLeft = mix_[2 * block - 2];
        r_.lastRight = mix_[2 * block - 1];
      } else {
        StepToHostRate(mix_.data(), block, voices, r_.phase, r_.lastLeft, r_.lastRight, audible, out);
      }
      r_.framesDone += block;
    }
  }

  // Voice i's card samples of the block added to the mix: straight in while
  // it is heard whole and its own output is not wanted, else through its own
  // buffer, where its ramp scales it. True when the buffer holds them.
  bool AddVoice(int i, int visits) {
    Voice& v = r_.voices[size_t(i)];
    uint16_t& level = level_[size_t(i)];
    const uint16_t target = HeardLevel(i);
    if (level == target && !Bit(KeptOutputs, i)) {
      if (target == 0)
        AdvanceVoice(v, visits);
      else
        MixVoice(v, memory_.data(), mix_.data(), visits, mixer_);
      return false;
    }
    int32_t* own = own_.data();
    std::fill_n(own, 2 * visits, 0);
    if (level == 0 && target == 0)
      AdvanceVoice(v, visits);
    else
      MixVoice(v, memory_.data(), own, visits, mixer_);
    RampVoice(own, visits, level, target);
    for (int k = 0; k < 2 * visits; ++k) mix_[size_t(k)] += own[k];
    return true;
  }

  // The voice's own output of the block, from its buffer, as the mix's is made.
  void KeepOwn(int i, int block, int voices, int phase, bool audible) {
    std::vector<int16_t>& pending = voicePending_[size_t(i)];
    const size_t at = pending.size();
    pending.resize(at + size_t(2 * block));
    int16_t* out = pending.data() + at;
    if (voices != HostVoices)
      StepToHostRate(own_.data(), block, voices, phase, voiceLast_[size_t(2 * i)], voiceLast_[size_t(2 * i + 1)],
                     audible, out);
    else if (audible)
      SaturateMix(own_.data(), out, 2 * block, mixer_);
    else
      std::fill_n(out, 2 * block, int16_t(0));
  }

  void KeepSilence(int i, int block) {
    voicePending_[size_t(i)].resize(voicePending_[size_t(i)].size() + size_t(2 * block), 0);
    voiceLast_[size_t(2 * i)] = voiceLast_[size_t(2 * i + 1)] = 0;
  }

  // Every voice heard as the setting has it, at once.
  void SettleLevels() {
    for (int i = 0; i < SoundCardVoices; ++i) level_[size_t(i)] = HeardLevel(i);
  }

  // A frame shows the mean of the card samples made during it, or the last
  // one when the card is slower than the host.
  static void StepToHostRate(const int32_t* mix, int block, int voices, int& phase, int32_t& lastLeft,
                             int32_t& lastRight, bool audible, int16_t* out) {
    int k = 0;
    for (int j = 0; j < block; ++j) {
      phase += HostVoices;
      const int take = phase / voices;
      phase -= take * voices;
      if (take > 0) {
        int32_t left = 0, right = 0;
        for (int i = 0; i < take; ++i, ++k) left += mix[2 * k], right += mix[2 * k + 1];
        lastLeft = left / take;
        lastRight = right / take;
      }
      out[2 * j] = audible ? Saturate(lastLeft) : 0;
      out[2 * j + 1] = audible ? Saturate(lastRight) : 0;
    }
  }

  uint16_t base_;
  CardRegisters r_;
  const Mixer mixer_ = FastestMixer();
  std::vector<uint8_t> memory_;     // MemoryBytes: 1 MiB, a mirror of byte 0, padding
  std::shared_ptr<const CardMemory> memoryCopy_;   // equal to memory_ while set
  std::array<int32_t, 2 * BlockFrames * HostVoices> mix_{};   // room for a single active voice
  std::vector<int16_t> pending_;     // rendered, not yet handed to the clock
  // The host's view of each voice, outside the machine's state: its share of
  // the output, its samples on the way into the mix, and its own output.
  std::array<uint16_t, SoundCardVoices> level_{};
  std::array<int32_t, 2 * BlockFrames * HostVoices> own_{};
  std::array<std::vector<int16_t>, SoundCardVoices> voicePending_, voiceOut_;
  std::array<int32_t, 2 * SoundCardVoices> voiceLast_{};
};

std::unique_ptr<UltraSound> Card;

void Fit(uint16_t base) {
  Card = std::make_unique<UltraSound>(base);
  AttachDevice(Card.get());
  SetAudioSource(Card.get());
}

void TakeOut() {
  DetachDevice(Card.get());
  SetAudioSource(nullptr);
  Card.reset();
}

// Whether a card is fitted, its base, then the card itself.
void SaveCard(StateWriter& out) {
  out.Value(bool(Card));
  if (!Card) return;
  out.Value(Card->Base());
  Card->Save(out);
}

void RestoreCard(StateReader& in) {
  const bool fitted = in.Value<bool>();
  if (!fitted) {
    if (Card) TakeOut();
    return;
  }
  const auto base = in.Value<uint16_t>();
  if (!Card || Card->Base() != base) {
    if (Card) TakeOut();
    Fit(base);
  }
  KeepAttached(Card.get());   // a power-on since took it off the bus
  SetAudioSource(Card.get());
  Card->Restore(in);
}

SNAPSHOT_CODED(Card, SaveCard, RestoreCard);

}  // namespace

void AttachSoundCard(uint16_t base) {
  if (Card) DetachSoundCard();
  Fit(base);
}

void DetachSoundCard() {
  if (!Card) return;
  FlushAudio();
  TakeOut();
}

VoiceWrites LastVoiceWrites(uint8_t voice) {
  if (!Card) return {};
  const WriteLog& log = Card->Log(voice);
  return {log.frequency, log.volume, log.pan, JoinAddress(log.positionHigh, log.positionLow)};
}

bool VoiceSounding(uint8_t voice) { return Card && Card->Sounding(voice); }

void SetSoundCardMixing(bool on) { Mixing = on; }
bool SoundCardMixing() { return Mixing; }

void SetVoiceMuted(int voice, bool muted) {
  const uint32_t bit = 1u << (voice & 31);
  MutedVoices = muted ? MutedVoices | bit : MutedVoices & ~bit;
}

bool VoiceMuted(int voice) { return Bit(MutedVoices, voice & 31); }

void SetVoiceOutputs(uint32_t voices) {
  KeptOutputs = voices;
  if (Card) Card->KeepOutputs();
}

std::span<const int16_t> VoiceOutput(int voice) {
  if (!Card) return {};
  return Card->Output(voice & 31);
}

std::shared_ptr<const CardMemory> ShareCardMemory(std::vector<uint8_t> bytes) {
  auto latest = LatestMemory.lock();
  if (latest && latest->bytes == bytes) return latest;
  latest = std::make_shared<const CardMemory>(CardMemory{std::move(bytes)});
  LatestMemory = latest;
  return latest;
}

}  // namespace machine
