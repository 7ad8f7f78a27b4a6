// The song: the generated module read back byte by byte, through libopenmpt
// and through our own loader, and the notation compiler on small sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/ultrasound.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player.h"
#include "music/player_clock.h"
#include "tools/song/module_file.h"
#include "tests/support/files.h"
#include "tools/song/notation.h"
#include "tools/song/periods.h"

namespace {

// ProTracker periods, finetune 0: C-1..B-3, then the fourth octave the player
// derives by halving.
constexpr uint16_t PeriodRow0[48] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360,
    339, 320, 302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143,
    135, 127, 120, 113, 107, 101, 95,  90,  85,  80,  75,  71,  67,  63,  60,  56};

int NoteIndex(uint16_t period) {
  for (int k = 0; k < 48; ++k)
    if (PeriodRow0[k] == period) return k + 1;
  return 0;
}

struct RawCell {
  uint16_t period;
  uint8_t sample, effect, parameter;
};

// The module as the loader reads it (31 sample records, 4 channels).
struct ModuleView {
  const std::vector<uint8_t>& b;

  int Word(size_t at) const { return b[at] << 8 | b[at + 1]; }
  size_t Record(int n) const { return 20 + 30 * (n - 1); }
  int Length(int n) const { return 2 * Word(Record(n) + 22); }
  int Volume(int n) const { return b[Record(n) + 25]; }
  int RepeatStart(int n) const { return 2 * Word(Record(n) + 26); }
  int RepeatLength(int n) const { return 2 * Word(Record(n) + 28); }
  int SongLength() const { return b[950]; }
  int Order(int i) const { return b[952 + i]; }
  int PatternCount() const { return *std::max_element(b.begin() + 952, b.begin() + 1080) + 1; }
  RawCell Cell(int pattern, int row, int channel) const {
    const size_t at = 1084 + 1024 * pattern + 16 * row + 4 * channel;
    return {static_cast<uint16_t>((b[at] & 0x0F) << 8 | b[at + 1]),
            static_cast<uint8_t>((b[at] & 0xF0) | b[at + 2] >> 4),
            static_cast<uint8_t>(b[at + 2] & 0x0F), b[at + 3]};
  }
  size_t SampleData(int n) const {
    size_t at = 1084 + 1024 * PatternCount();
    for (int k = 1; k < n; ++k) at += Length(k);
    return at;
  }
  int8_t Byte(size_t at) const { return static_cast<int8_t>(b[at]); }
  // Rows that play in an order: the count-in stops at its break on row 7.
  int RowsOf(int order) const { return order == 0 ? 8 : 64; }
};

class SongModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bytes_ = new std::vector<uint8_t>(testsupport::ReadBytes(MODULE_PATH)); }
  static void TearDownTestSuite() { delete bytes_; }
  ModuleView View() const { return {*bytes_}; }
  const std::vector<uint8_t>& Bytes() const { return *bytes_; }

  // Calls visit(order, row, channel, cell) for every cell that plays, in order.
  template <typename Visit>
  void EachPlayedCell(Visit visit) const {
    const ModuleView m = View();
    for (int o = 0; o < m.SongLength(); ++o)
      for (int r = 0; r < m.RowsOf(o); ++r)
        for (int c = 0; c < 4; ++c) visit(o, r, c, m.Cell(m.Order(o), r, c));
  }

  static std::vector<uint8_t>* bytes_;
};
std::vector<uint8_t>* SongModule::bytes_ = nullptr;

TEST_F(SongModule, HasTheLayoutTheIntroEmbeds) {
  const ModuleView m = View();
  ASSERT_EQ(Bytes().size(), 19886u);
  EXPECT_EQ(std::string(Bytes().begin() + 1080, Bytes().begin() + 1084), "M.K.");
  EXPECT_EQ(m.SongLength(), 22);
  EXPECT_EQ(m.PatternCount(), 16);
  int withData = 0, total = 0;
  for (int n = 1; n <= 31; ++n) {
    withData += m.Length(n) > 0;
    total += m.Length(n);
    EXPECT_LE(m.Volume(n), 64) << "sample " << n;
  }
  EXPECT_EQ(withData, 10);
  EXPECT_EQ(total, 2418);
  EXPECT_EQ(1084u + 16 * 1024 + total, Bytes().size());
}

TEST_F(SongModule, LoopsStayInsideTheirSamplesAndJoinWithoutAClick) {
  const ModuleView m = View();
  for (int n = 1; n <= 31; ++n) {
    if (m.Length(n) == 0) continue;
    const size_t data = m.SampleData(n);
    if (m.RepeatLength(n) >= 4) {
      const int start = m.RepeatStart(n), end = start + m.RepeatLength(n);
      EXPECT_LE(end, m.Length(n)) << "sample " << n;
      if (end > m.Length(n)) continue;
      // The step from the loop's last byte back to its first is no larger
      // than the largest step inside the loop.
      int largest = 0;
      for (int i = start + 1; i < end; ++i)
        largest = std::max(largest, std::abs(m.Byte(data + i) - m.Byte(data + i - 1)));
      EXPECT_LE(std::abs(m.Byte(data + start) - m.Byte(data + end - 1)), largest) << "sample " << n;
    } else {
      // Plays once: the customary one-word repeat at 0 over two silent bytes,
      // which some players repeat after the end.
      EXPECT_EQ(m.RepeatStart(n), 0) << "sample " << n;
      EXPECT_EQ(m.RepeatLength(n), 2) << "sample " << n;
      EXPECT_EQ(m.Byte(data), 0) << "sample " << n;
      EXPECT_EQ(m.Byte(data + 1), 0) << "sample " << n;
      EXPECT_LE(std::abs(m.Byte(data + m.Length(n) - 1)), 2) << "sample " << n << " stops with a click";
    }
  }
}

TEST_F(SongModule, CountInEndsOnRowSevenAndNothingElseCutsAnOrderShort) {
  const ModuleView m = View();
  bool breakOnRow7 = false;
  for (int c = 0; c < 4; ++c) {
    const RawCell cell = m.Cell(m.Order(0), 7, c);
    breakOnRow7 |= cell.effect == 0xD && cell.parameter == 0;
  }
  EXPECT_TRUE(breakOnRow7);
  EachPlayedCell([&](int o, int r, int c, const RawCell& cell) {
    if (o == 0 && r == 7) return;
    EXPECT_NE(cell.effect, 0xB) << "order " << o << " row " << r << " channel " << c;
    EXPECT_NE(cell.effect, 0xD) << "order " << o << " row " << r << " channel " << c;
  });
}

TEST_F(SongModule, KeepsTheShowsTimingAndWrapsAtTheStartingSpeed) {
  // Speed 6 and tempo 125 from the start; the scenes keyed to the song run
  // until order 6 and need its 0.12 s rows, and a tempo would change the
  // 50 Hz tick that paces the later scenes.
  int speed = 6;
  EachPlayedCell([&](int o, int r, int c, const RawCell& cell) {
    if (cell.effect != 0xF) return;
    EXPECT_GE(o, 7) << "row " << r << " channel " << c;
    EXPECT_GE(cell.parameter, 1);
    EXPECT_LE(cell.parameter, 32) << "a tempo at order " << o << " row " << r;
    speed = cell.parameter;
  });
  EXPECT_EQ(speed, 6) << "the song wraps to the count-in at another speed";
}

TEST_F(SongModule, EveryNoteIsInThePeriodTableAndPlaysASampleWithData) {
  const ModuleView m = View();
  int sample[4] = {0, 0, 0, 0};
  EachPlayedCell([&](int o, int r, int c, const RawCell& cell) {
    if (cell.sample) {
      sample[c] = cell.sample;
      EXPECT_GT(m.Length(cell.sample), 0) << "order " << o << " row " << r << " channel " << c;
    }
    if (cell.period) {
      EXPECT_NE(NoteIndex(cell.period), 0) << "period " << cell.period << " at order " << o << " row " << r;
      EXPECT_NE(sample[c], 0) << "a note with no sample at order " << o << " row " << r;
    }
  });
}

TEST_F(SongModule, UsesOnlyEffectsThePlayerCarriesOut) {
  const std::set<int> rowAndTick = {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0xA, 0xC, 0xD, 0xF};
  const std::set<int> extended = {0x1, 0x2, 0x4, 0x8, 0x9, 0xA, 0xB, 0xC, 0xD};
  EachPlayedCell([&](int o, int r, int c, const RawCell& cell) {
    const auto where = [&] {
      std::ostringstream s;
      s << "order " << o << " row " << r << " channel " << c << " effect " << std::hex
        << int(cell.effect) << int(cell.parameter);
      return s.str();
    };
    if (cell.effect == 0xE) {
      EXPECT_TRUE(extended.count(cell.parameter >> 4)) << where();
    } else {
      EXPECT_TRUE(rowAndTick.count(cell.effect)) << where();
    }
    if (cell.effect == 0xC) {
      EXPECT_LE(cell.parameter, 64) << where();
    }
  });
}

TEST_F(SongModule, ArpeggiosAndPortamentosHaveTheirNotes) {
  // Arpeggio steps read PeriodTable at note index + offset; the table ends at
  // 48, and a channel without a note index has no entry at all. A tone
  // portamento needs a target and a speed.
  int note[4] = {0, 0, 0, 0}, portamentoSpeed[4] = {0, 0, 0, 0};
  bool target[4] = {false, false, false, false};
  EachPlayedCell([&](int o, int r, int c, const RawCell& cell) {
    const int x = cell.parameter >> 4, y = cell.parameter & 15;
    if (cell.period && NoteIndex(cell.period)) {
      note[c] = NoteIndex(cell.period);
      target[c] = true;
    }
    if (cell.effect == 0 && cell.parameter) {
      EXPECT_NE(note[c], 0) << "order " << o << " row " << r;
      EXPECT_LE(note[c] + std::max(x, y), 48) << "order " << o << " row " << r << " channel " << c;
    }
    if (cell.effect == 3 || cell.effect == 5) {
      if (cell.effect == 3 && cell.parameter) portamentoSpeed[c] = cell.parameter;
      EXPECT_TRUE(target[c]) << "order " << o << " row " << r;
      EXPECT_NE(portamentoSpeed[c], 0) << "order " << o << " row " << r;
    }
  });
}

// Seconds the song lasts: rows at their speed, 50 ticks a second.
double SongSeconds(const ModuleView& m) {
  int speed = 6, ticks = 0;
  for (int o = 0; o < m.SongLength(); ++o) {
    for (int r = 0; r < m.RowsOf(o); ++r) {
      for (int c = 0; c < 4; ++c) {
        const RawCell cell = m.Cell(m.Order(o), r, c);
        if (cell.effect == 0xF && cell.parameter <= 32) speed = cell.parameter;
      }
      ticks += speed;
    }
  }
  return ticks / 50.0;
}

TEST_F(SongModule, LibopenmptPlaysItForTheExpectedTime) {
  std::ostringstream log;
  openmpt::module mod(Bytes(), log);
  EXPECT_EQ(mod.get_num_channels(), 4);
  EXPECT_EQ(mod.get_num_orders(), 22);
  EXPECT_EQ(mod.get_num_patterns(), 16);
  EXPECT_EQ(mod.get_num_samples(), 31);
  const double seconds = SongSeconds(View());
  EXPECT_GT(seconds, 120);   // the show's 75 s and more before the wrap
  EXPECT_NEAR(mod.get_duration_seconds(), seconds, 0.05);
}

TEST_F(SongModule, OurLoaderTakesItWhole) {
  machine::ResetMachine();
  machine::AttachSoundCard();
  GusDetect();
  GusInit();
  PlayerReset();
  ASSERT_EQ(LoadModule(Bytes().data(), static_cast<uint16_t>(Bytes().size())), LoadOk);
  EXPECT_EQ(PatternCount, 16);
  EXPECT_EQ(SongLength, 22);
  EXPECT_EQ(ChannelCount, 4);
  EXPECT_EQ(SampleCount, 31);
  int total = 0;
  for (int n = 1; n <= 31; ++n) total += SampleInfo[n].Length;
  EXPECT_EQ(total, 2418);
  // Every note of every played row has its note index.
  const ModuleView m = View();
  for (int o = 0; o < SongLength; ++o)
    for (int r = 0; r < m.RowsOf(o); ++r)
      for (int c = 0; c < 4; ++c) {
        const PatternCell& cell = Patterns[OrderList[o]]->Cells[4 * r + c];
        if (cell.Period) {
          EXPECT_NE(cell.NoteIndex, 0) << "order " << o << " row " << r;
        }
      }
  ReleasePatterns();
  machine::DetachSoundCard();
}

// --- the instruments in tune ---

struct AudioRecorder final : machine::Host {
  std::vector<int16_t> samples;   // interleaved left, right
  void QueueAudio(const int16_t* s, size_t frames) override { samples.insert(samples.end(), s, s + 2 * frames); }
};

// The first seconds of a module as our player and card play it, mono.
std::vector<double> PlayThroughOurPlayer(const std::vector<uint8_t>& module, double seconds) {
  AudioRecorder recorder;
  machine::ResetMachine();
  machine::SetHost(&recorder);
  machine::AttachSoundCard();
  GusDetect();
  GusInit();
  PlayerReset();
  LoadModule(module.data(), static_cast<uint16_t>(module.size()));
  MasterVolume = 15;
  PlayerStart();
  machine::AdvanceTo(machine::FromSeconds(seconds));
  machine::FlushAudio();
  PlayerStop();
  ReleasePatterns();
  machine::DetachSoundCard();
  machine::SetHost(nullptr);
  std::vector<double> mono;
  for (size_t i = 0; i + 1 < recorder.samples.size(); i += 2)
    mono.push_back(recorder.samples[i] + recorder.samples[i + 1]);
  return mono;
}

// The fundamental of a steady tone: the shortest lag whose normalised
// autocorrelation comes close to the best one, refined between samples.
double Fundamental(const std::vector<double>& s, size_t from, size_t to, double lowHz, double highHz) {
  const int shortest = static_cast<int>(44100 / highHz), longest = static_cast<int>(44100 / lowHz);
  std::vector<double> r(longest + 2, 0.0);
  for (int lag = shortest - 1; lag <= longest + 1; ++lag) {
    double sum = 0, e1 = 0, e2 = 0;
    for (size_t i = from; i + lag < to; ++i) {
      sum += s[i] * s[i + lag];
      e1 += s[i] * s[i];
      e2 += s[i + lag] * s[i + lag];
    }
    r[lag] = sum / std::sqrt(e1 * e2 + 1);
  }
  const int best = static_cast<int>(std::max_element(r.begin() + shortest, r.begin() + longest + 1) - r.begin());
  int lag = best;
  for (int k = shortest; k <= longest; ++k)
    if (r[k] >= 0.97 * r[best] && r[k] >= r[k - 1] && r[k] >= r[k + 1]) {
      lag = k;
      break;
    }
  const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
  return 44100 / (lag + 0.5 * (a - c) / (a - 2 * b + c));
}

TEST(SongInstruments, TunedWaveformsSoundAtTheirNotesOnOurCard) {
  // Each looped waveform of the song alone, one note, through the player:
  // its pitch against equal temperament (A-2 is 440 Hz for a 32-byte cycle).
  // The card's frequency table rounds down, a few cents at most.
  const song::Song intro = song::ParseSong(testsupport::ReadText(SONG_SOURCE));
  int tuned = 0;
  for (const song::Instrument& ins : intro.instruments) {
    if (ins.cycle == 0) continue;
    ++tuned;
    for (const char* name : {"A-1", "E-2", "A-2"}) {
      const int note = *song::ParseNoteName(name);
      const double expected = song::NoteHz(note) * 32 / ins.cycle;
      song::Song one;
      one.instruments = {ins};
      one.patterns.resize(1);
      one.patterns[0].rows[0][0] = {song::NotePeriod(note), static_cast<uint8_t>(ins.slot), 0, 0};
      one.order = {0};
      const std::vector<double> sound = PlayThroughOurPlayer(song::WriteModule(one), 0.5);
      ASSERT_GE(sound.size(), 22050u);
      const double measured = Fundamental(sound, 4410, 22050, expected / 1.5, expected * 1.5);
      EXPECT_NEAR(1200 * std::log2(measured / expected), 0, 10)
          << ins.name << " at " << name << ": " << measured << " Hz, not " << expected;
    }
  }
  EXPECT_GE(tuned, 5);
}

// --- the notation compiler ---

constexpr const char* SmallSong = R"(
title "small"
instrument 17 "wave"          # slot 17: the sample number's high nibble is set
  cycle 16
  cycles 3 loop 1
  wave saw
  volume 40
end
instrument 02 "hit"
  length 64
  rate C-2
  noise decay 2ms
end
pattern one
  00 C-2 17 C20 | --- .. ... | --- .. ... | --- .. ...
  05 --- .. ... | --- .. ... | --- .. ... | B-4 02 E91
  07 --- .. D00 | --- .. ... | --- .. ... | --- .. ...
end
pattern two from one
  00 *          | A-2 02 ... | *          | *
  copy 00-00 to 08,63 channels 2
  take 4 from one
end
order one two two
)";

TEST(SongNotation, CompilesCellsAndSampleRecords) {
  const auto bytes = song::WriteModule(song::ParseSong(SmallSong));
  const ModuleView m{bytes};
  ASSERT_EQ(bytes.size(), 1084u + 2 * 1024 + 48 + 64);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "small");
  EXPECT_EQ(m.SongLength(), 3);
  EXPECT_EQ(m.Order(0), 0);
  EXPECT_EQ(m.Order(1), 1);
  EXPECT_EQ(m.Order(2), 1);
  EXPECT_EQ(m.PatternCount(), 2);

  EXPECT_EQ(m.Length(17), 48);
  EXPECT_EQ(m.Volume(17), 40);
  EXPECT_EQ(m.RepeatStart(17), 32);   // two cycles of attack, the third loops
  EXPECT_EQ(m.RepeatLength(17), 16);
  EXPECT_EQ(m.Length(2), 64);
  EXPECT_EQ(m.Volume(2), 64);
  EXPECT_EQ(m.RepeatStart(2), 0);
  EXPECT_EQ(m.RepeatLength(2), 2);

  // C-2 (428 = 1ACh) with sample 17 (11h) and C20: bytes 11h ACh 1Ch 20h.
  const size_t cell = 1084;
  EXPECT_EQ(bytes[cell], 0x11);
  EXPECT_EQ(bytes[cell + 1], 0xAC);
  EXPECT_EQ(bytes[cell + 2], 0x1C);
  EXPECT_EQ(bytes[cell + 3], 0x20);
  const RawCell retrigger = m.Cell(0, 5, 3);
  EXPECT_EQ(retrigger.period, 56);
  EXPECT_EQ(retrigger.sample, 2);
  EXPECT_EQ(retrigger.effect, 0xE);
  EXPECT_EQ(retrigger.parameter, 0x91);
}

TEST(SongNotation, PatternsBuildOnOtherPatterns) {
  const song::Song s = song::ParseSong(SmallSong);
  const song::Grid& one = s.patterns[0].rows;
  const song::Grid& two = s.patterns[1].rows;
  EXPECT_EQ(two[0][0].period, 428);   // `*` kept the cell of `one`
  EXPECT_EQ(two[0][0].effect, 0xC);
  EXPECT_EQ(two[0][1].period, 254);   // written over
  EXPECT_EQ(two[8][1].period, 254);   // copied, channel 2 only
  EXPECT_EQ(two[63][1].period, 254);
  EXPECT_EQ(two[8][0].period, 0);
  EXPECT_EQ(two[7][0].effect, 0xD);   // from `one`
  EXPECT_EQ(two[5][3].period, one[5][3].period);
}

TEST(SongNotation, ReportsEachFaultWithItsLine) {
  const std::string head = "instrument 01 \"i\"\n cycle 32\n wave sine\nend\n";   // lines 1..4
  const std::string pattern = "pattern p\n";                                     // line 5
  struct Case {
    std::string source;
    int line;
    std::string says;
  } cases[] = {
      {head + pattern + " 00 H-2 01 ... | --- .. ... | --- .. ... | --- .. ...\nend\norder p\n", 6, "unknown note 'H-2'"},
      {head + pattern + " 00 C-2 01 ... | --- .. ... | --- .. ...\nend\norder p\n", 6, "3 cells, not 4"},
      {head + pattern + " 00 C-2 09 ... | --- .. ... | --- .. ... | --- .. ...\nend\norder p\n", 6, "sample 09 is not defined"},
      {head + pattern + " 00 C-2 01 800 | --- .. ... | --- .. ... | --- .. ...\nend\norder p\n", 6, "does nothing"},
      {head + pattern + " 00 C-2 01 F00 | --- .. ... | --- .. ... | --- .. ...\nend\norder p\n", 6, "halts"},
      {head + pattern + " 00 C-2 01 C41 | --- .. ... | --- .. ... | --- .. ...\nend\norder p\n", 6, "up to 64"},
      {head + pattern + " 00 A-4 01 037 | --- .. ... | --- .. ... | --- .. ...\nend\norder p\n", 6, "above B-4"},
      {head + pattern + " 64 C-2 01 ... | --- .. ... | --- .. ... | --- .. ...\nend\norder p\n", 6, "outside 00..63"},
      {head + pattern + " 00 C-2 01 ... | --- .. ... | --- .. ... | --- ..\nend\norder p\n", 6, "'note sample effect'"},
      {head + pattern + "end\npattern q\nend\norder p\n", 7, "never placed"},
      {head + pattern + "end\norder p r\n", 7, "no pattern named 'r'"},
      {head + pattern + "end\n", 6, "no order list"},
      {head + pattern, 5, "pattern without 'end'"},
      {"instrument 01 \"i\"\n length 33\n", 2, "even"},
      {"instrument 01 \"i\"\n cycle 32\n length 64\n", 3, "line 2 made this a tuned waveform"},
      {"instrument 01 \"i\"\n length 64\n rate C-2\nend\n", 1, "needs a 'tone' or 'noise'"},
      {"instrument 01 \"i\"\n length 64\n rate C-2\n tone 100 -> 50\nend\n", 4, "expected 'in'"},
      {"instrument 01 \"i\"\n length 64\n rate C-2\n noise decay 20\nend\n", 4, "with a unit"},
      {"instrument 01 \"i\"\n cycle 32\n wave sine\n volume 65\nend\n", 4, "volume 65 is outside 0..64"},
      {head + "instrument 01 \"j\"\n", 5, "already defined on line 1"},
      {"budget 100\n" + head + pattern + "end\norder p\n", 8, "take 32 bytes, the budget is 100"},
      {"instrument 01 \"i\"\n length 64\n rate C-2\n tone 100\n loop last 16\nend\n", 1, "only noise can loop"},
      {head + pattern + " copy 00-03 to 04-13\nend\norder p\n", 6, "do not hold whole copies of 4 rows"},
      {head + pattern + " take 5 from p\nend\norder p\n", 6, "channel '5' is outside 1..4"},
  };
  for (const Case& c : cases) {
    try {
      song::ParseSong(c.source);
      ADD_FAILURE() << "accepted:\n" << c.source;
    } catch (const song::NotationError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
