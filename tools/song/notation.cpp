#include "tools/song/notation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>

#include "tools/song/periods.h"

namespace song {

NotationError::NotationError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message),
      line_(line),
      message_(message) {}

int SampleLength(const Instrument& instrument) {
  return instrument.cycle > 0 ? instrument.cycle * instrument.cycles : instrument.length;
}

namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    // A comment starts at a '#' that begins a word; the one in C#2 does not.
    const bool wordStart = i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]));
    if (line[i] == '#' && !quoted && wordStart) return line.substr(0, i);
  }
  return line;
}

std::vector<Token> Tokenise(const std::string& text, int line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text[i] == '"') {
      const size_t end = text.find('"', i + 1);
      if (end == std::string::npos) throw NotationError(line, "unterminated quoted text");
      tokens.push_back({text.substr(i + 1, end - i - 1), true});
      i = end + 1;
    } else {
      size_t end = i;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
      tokens.push_back({text.substr(i, end - i), false});
      i = end;
    }
  }
  return tokens;
}

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

std::optional<long> ParseInteger(const std::string& text, int base = 10) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  size_t used = 0;
  long value = 0;
  try {
    value = std::stol(text, &used, base);
  } catch (...) {
    return std::nullopt;
  }
  if (used != text.size() || text[0] == '-' || text[0] == '+') return std::nullopt;
  return value;
}

// Reads the statement's arguments one after the other, with messages that
// name what was expected.
class Arguments {
 public:
  Arguments(const std::vector<Token>& tokens, int line) : tokens_(tokens), line_(line) {}

  bool Done() const { return next_ >= tokens_.size(); }
  bool Peek(const std::string& word) const {
    return !Done() && !tokens_[next_].quoted && tokens_[next_].text == word;
  }
  const std::string& Next() const { return tokens_[next_].text; }
  const Token& Take(const std::string& what) {
    if (Done()) Fail("expected " + what);
    return tokens_[next_++];
  }
  std::string Word(const std::string& what) { return Take(what).text; }
  std::string Quoted(const std::string& what) {
    const Token& t = Take(what);
    if (!t.quoted) Fail("expected " + what + " in double quotes");
    return t.text;
  }
  long Integer(const std::string& what, long low, long high) {
    const std::string text = Word(what);
    const auto value = ParseInteger(text);
    if (!value) Fail("expected " + what + ", found '" + text + "'");
    if (*value < low || *value > high)
      Fail(what + " " + text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return *value;
  }
  double Number(const std::string& what, double low, double high) {
    const std::string text = Word(what);
    return CheckRange(what, text, ParseDecimal(what, text), low, high);
  }
  // Seconds, written with "ms" or "s".
  double Time(const std::string& what) {
    const std::string text = Word(what);
    double scale = 0;
    std::string digits;
    if (text.size() > 2 && text.ends_with("ms")) {
      scale = 0.001;
      digits = text.substr(0, text.size() - 2);
    } else if (text.size() > 1 && text.ends_with("s")) {
      scale = 1;
      digits = text.substr(0, text.size() - 1);
    } else {
      Fail("expected " + what + " with a unit (ms or s), found '" + text + "'");
    }
    return CheckRange(what, text, ParseDecimal(what, digits) * scale, 0, 10);
  }
  // Hertz, with or without "Hz".
  double Frequency(const std::string& what) {
    std::string text = Word(what);
    const std::string shown = text;
    if (text.size() > 2 && text.ends_with("Hz")) text.resize(text.size() - 2);
    return CheckRange(what, shown, ParseDecimal(what, text), 1, 50000);
  }
  void Expect(const std::string& word) {
    const std::string found = Word("'" + word + "'");
    if (found != word) Fail("expected '" + word + "', found '" + found + "'");
  }
  void End() {
    if (!Done()) Fail("unexpected '" + tokens_[next_].text + "'");
  }
  [[noreturn]] void Fail(const std::string& message) const { throw NotationError(line_, message); }

 private:
  double ParseDecimal(const std::string& what, const std::string& text) const {
    size_t used = 0;
    double value = 0;
    try {
      value = std::stod(text, &used);
    } catch (...) {
      used = 0;
    }
    if (used == 0 || used != text.size() || !std::isfinite(value))
      Fail("expected " + what + ", found '" + text + "'");
    return value;
  }
  double CheckRange(const std::string& what, const std::string& text, double value, double low,
                    double high) const {
    if (value < low || value > high) {
      std::ostringstream s;
      s << what << " " << text << " is outside " << low << ".." << high;
      Fail(s.str());
    }
    return value;
  }

  const std::vector<Token>& tokens_;
  int line_;
  size_t next_ = 0;
};

// Harmonic amplitudes of the named waveforms, harmonics 1..64.
std::vector<double> PresetHarmonics(const std::string& name) {
  constexpr int Count = 64;
  constexpr double Pi = 3.14159265358979323846;
  std::vector<double> h(Count, 0.0);
  for (int k = 1; k <= Count; ++k) {
    double a = 0;
    if (name == "sine") a = k == 1 ? 1 : 0;
    else if (name == "saw") a = 1.0 / k;
    else if (name == "square") a = k % 2 ? 1.0 / k : 0;
    else if (name == "triangle") a = k % 2 ? (((k - 1) / 2) % 2 ? -1.0 : 1.0) / (k * k) : 0;
    else if (name == "pulse25") a = std::sin(Pi * k * 0.25) / k;
    else if (name == "pulse12") a = std::sin(Pi * k * 0.125) / k;
    else return {};
    h[k - 1] = a;
  }
  return h;
}

Wave ParseWave(Arguments& args) {
  const std::string name = args.Word("a wave (sine, triangle, square, saw)");
  if (name == "sine") return Wave::Sine;
  if (name == "triangle") return Wave::Triangle;
  if (name == "square") return Wave::Square;
  if (name == "saw") return Wave::Saw;
  args.Fail("unknown wave '" + name + "' (sine, triangle, square, saw)");
}

// "a" or "a -> b".
void ParseRange(Arguments& args, const std::string& what, double low, double high, double& from,
                double& to) {
  from = to = args.Number(what, low, high);
  if (args.Peek("->")) {
    args.Word("->");
    to = args.Number(what, low, high);
  }
}

struct InstrumentKeys {
  bool tuned = false, oneShot = false;
  int tunedLine = 0, oneShotLine = 0;
};

void MarkKind(InstrumentKeys& keys, bool tuned, const std::string& key, int line) {
  if (tuned) {
    if (keys.oneShot)
      throw NotationError(line, "'" + key + "' belongs to a tuned waveform, but line " +
                                    std::to_string(keys.oneShotLine) +
                                    " made this a one-shot instrument");
    if (!keys.tuned) keys.tunedLine = line;
    keys.tuned = true;
  } else {
    if (keys.tuned)
      throw NotationError(line, "'" + key + "' belongs to a one-shot instrument, but line " +
                                    std::to_string(keys.tunedLine) +
                                    " made this a tuned waveform");
    if (!keys.oneShot) keys.oneShotLine = line;
    keys.oneShot = true;
  }
}

void InstrumentStatement(Instrument& ins, InstrumentKeys& keys, Arguments& args, int line) {
  const std::string key = args.Word("an instrument setting");
  if (key == "volume") {
    ins.volume = static_cast<int>(args.Integer("volume", 0, 64));
  } else if (key == "peak") {
    ins.peak = args.Number("peak", 0.01, 1);
  } else if (key == "cycle") {
    MarkKind(keys, true, key, line);
    ins.cycle = static_cast<int>(args.Integer("cycle length in bytes", 4, 1024));
    if (ins.cycle % 2) args.Fail("cycle length must be even (sample lengths are in words)");
  } else if (key == "cycles") {
    MarkKind(keys, true, key, line);
    ins.cycles = static_cast<int>(args.Integer("number of cycles", 1, 64));
    ins.loopCycles = ins.cycles;
    if (args.Peek("loop")) {
      args.Word("loop");
      ins.loopCycles = static_cast<int>(args.Integer("looping cycles", 1, ins.cycles));
    }
  } else if (key == "harmonics") {
    MarkKind(keys, true, key, line);
    ins.harmonics.clear();
    while (!args.Done()) ins.harmonics.push_back(args.Number("harmonic amplitude", -1, 1));
    if (ins.harmonics.empty()) args.Fail("expected harmonic amplitudes");
  } else if (key == "wave") {
    // wave NAME [AMOUNT] NAME [AMOUNT] ...: a weighted sum of the presets
    MarkKind(keys, true, key, line);
    ins.harmonics.assign(64, 0.0);
    do {
      const std::string name = args.Word("a wave");
      const auto preset = PresetHarmonics(name);
      if (preset.empty())
        args.Fail("unknown wave '" + name + "' (sine, triangle, square, saw, pulse25, pulse12)");
      double amount = 1;
      if (!args.Done() && PresetHarmonics(args.Next()).empty()) amount = args.Number("wave amount", -1, 1);
      for (size_t k = 0; k < preset.size(); ++k) ins.harmonics[k] += amount * preset[k];
    } while (!args.Done());
  } else if (key == "bright") {
    MarkKind(keys, true, key, line);
    ParseRange(args, "brightness", 0.5, 512, ins.brightFrom, ins.brightTo);
  } else if (key == "level") {
    MarkKind(keys, true, key, line);
    ParseRange(args, "level", 0, 1, ins.levelFrom, ins.levelTo);
  } else if (key == "length") {
    MarkKind(keys, false, key, line);
    ins.length = static_cast<int>(args.Integer("length in bytes", 4, 65534));
    if (ins.length % 2) args.Fail("length must be even (sample lengths are in words)");
  } else if (key == "rate") {
    MarkKind(keys, false, key, line);
    const std::string name = args.Word("a note");
    const auto note = ParseNoteName(name);
    if (!note) args.Fail("unknown note '" + name + "' (C-1 .. B-4)");
    ins.rateNote = *note;
  } else if (key == "tone") {
    MarkKind(keys, false, key, line);
    Layer layer;
    layer.fromHz = layer.toHz = args.Frequency("tone frequency");
    if (args.Peek("->")) {
      args.Word("->");
      layer.toHz = args.Frequency("tone frequency");
      args.Expect("in");
      layer.sweepSeconds = args.Time("sweep time");
    }
    while (!args.Done()) {
      const std::string option = args.Word("a tone option");
      if (option == "level") layer.level = args.Number("level", 0, 4);
      else if (option == "decay") layer.halfLife = args.Time("decay half-life");
      else if (option == "wave") layer.wave = ParseWave(args);
      else args.Fail("unknown tone option '" + option + "' (level, decay, wave)");
    }
    ins.layers.push_back(layer);
  } else if (key == "noise") {
    MarkKind(keys, false, key, line);
    Layer layer;
    layer.noise = true;
    while (!args.Done()) {
      const std::string option = args.Word("a noise option");
      if (option == "level") layer.level = args.Number("level", 0, 4);
      else if (option == "decay") layer.halfLife = args.Time("decay half-life");
      else if (option == "highpass") layer.highpassHz = args.Frequency("highpass frequency");
      else if (option == "lowpass") layer.lowpassHz = args.Frequency("lowpass frequency");
      else if (option == "seed") layer.seed = static_cast<uint32_t>(args.Integer("seed", 1, 99999999));
      else args.Fail("unknown noise option '" + option + "' (level, decay, highpass, lowpass, seed)");
    }
    ins.layers.push_back(layer);
  } else if (key == "attack") {
    MarkKind(keys, false, key, line);
    ins.attack = args.Time("attack time");
  } else if (key == "decay") {
    MarkKind(keys, false, key, line);
    ins.halfLife = args.Time("decay half-life");
  } else if (key == "drive") {
    MarkKind(keys, false, key, line);
    ins.drive = args.Number("drive", 0, 20);
  } else if (key == "loop") {
    MarkKind(keys, false, key, line);
    args.Expect("last");
    ins.tailLoop = static_cast<int>(args.Integer("looping bytes", 4, 65534));
    if (ins.tailLoop % 2) args.Fail("the loop must be a whole number of words");
  } else {
    args.Fail("unknown instrument setting '" + key + "'");
  }
  args.End();
}

void FinishInstrument(const Instrument& ins, const InstrumentKeys& keys, int line) {
  const auto fail = [&](const std::string& m) {
    throw NotationError(line, "instrument " + std::to_string(ins.slot) + ": " + m);
  };
  if (keys.tuned) {
    if (ins.cycle == 0) fail("a tuned waveform needs 'cycle'");
    if (ins.harmonics.empty()) fail("a tuned waveform needs 'wave' or 'harmonics'");
    if (ins.cycle * ins.cycles > 65534) fail("too long");
  } else if (keys.oneShot) {
    if (ins.length == 0) fail("a one-shot instrument needs 'length'");
    if (ins.rateNote == 0) fail("a one-shot instrument needs 'rate'");
    if (ins.layers.empty()) fail("a one-shot instrument needs a 'tone' or 'noise'");
    if (ins.tailLoop > ins.length - 2) fail("the loop is longer than the sample");
    if (ins.tailLoop > 0)
      for (const Layer& layer : ins.layers)
        if (!layer.noise) fail("only noise can loop in a one-shot instrument's tail");
  } else {
    fail("no sound described");
  }
}

struct CellText {
  bool keep = false;
  Cell cell;
};

CellText ParseCell(const std::string& text, int line, int channel, const Song& song) {
  const auto tokens = Tokenise(text, line);
  const std::string where = "channel " + std::to_string(channel + 1) + ": ";
  if (tokens.size() == 1 && tokens[0].text == "*") return {true, {}};
  if (tokens.size() != 3) {
    const size_t from = text.find_first_not_of(" \t"), to = text.find_last_not_of(" \t\r");
    const std::string shown = from == std::string::npos ? "" : text.substr(from, to - from + 1);
    throw NotationError(line, where + "a cell is 'note sample effect' or '*', found '" + shown + "'");
  }
  CellText result;
  Cell& cell = result.cell;
  const std::string& note = tokens[0].text;
  if (note != "---") {
    const auto index = ParseNoteName(note);
    if (!index) throw NotationError(line, where + "unknown note '" + note + "' (C-1 .. B-4 or ---)");
    cell.period = NotePeriod(*index);
  }
  const std::string& sample = tokens[1].text;
  if (sample != "..") {
    const auto number = ParseInteger(sample);
    if (!number || *number < 1 || *number > SampleSlots)
      throw NotationError(line, where + "sample '" + sample + "' is not 1..31 or ..");
    const bool defined = std::any_of(song.instruments.begin(), song.instruments.end(),
                                     [&](const Instrument& i) { return i.slot == *number; });
    if (!defined)
      throw NotationError(line, where + "sample " + sample + " is not defined (instruments come "
                                        "before the patterns that play them)");
    cell.sample = static_cast<uint8_t>(*number);
  }
  const std::string& effect = tokens[2].text;
  if (effect != "...") {
    const auto value = effect.size() == 3 ? ParseInteger(effect, 16) : std::nullopt;
    if (!value) throw NotationError(line, where + "effect '" + effect + "' is not three hex digits");
    cell.effect = static_cast<uint8_t>(*value >> 8);
    cell.parameter = static_cast<uint8_t>(*value & 0xFF);
  }

  // Effects our player ignores, and uses that would surprise.
  const int x = cell.parameter >> 4, y = cell.parameter & 15;
  const auto fault = [&](const std::string& m) { return NotationError(line, where + effect + ": " + m); };
  switch (cell.effect) {
    case 0x0:
      if (cell.parameter && cell.period && NoteOfPeriod(cell.period) + std::max(x, y) > 48)
        throw fault("the arpeggio goes above B-4");
      break;
    case 0x7: case 0x8:
      throw fault("our player does nothing with this effect");
    case 0x9: {
      // The player does not hold the offset to the sample's length.
      if (cell.sample == 0) throw fault("a sample offset needs the sample number in its cell");
      int length = 0;
      for (const Instrument& i : song.instruments)
        if (i.slot == cell.sample) length = SampleLength(i);
      if (cell.parameter * 256 >= length) throw fault("the offset lies beyond the end of the sample");
      break;
    }
    case 0xC:
      if (cell.parameter > 64) throw fault("volumes go up to 64 (C40)");
      break;
    case 0xE:
      if (x == 0 || x == 3 || x == 6 || x == 7 || x == 14 || x == 15)
        throw fault("our player does nothing with this effect");
      break;
    case 0xF:
      if (cell.parameter == 0) throw fault("F00 halts the song");
      break;
    default:
      break;
  }
  return result;
}

const Pattern& FindPattern(const Song& song, const std::string& name, int line) {
  for (const Pattern& p : song.patterns)
    if (p.name == name) return p;
  throw NotationError(line, "no pattern named '" + name + "' defined above");
}

std::vector<int> ParseList(Arguments& args, const std::string& what, long low, long high) {
  std::vector<int> values;
  for (const std::string& part : SplitOn(args.Word(what), ',')) {
    const auto value = ParseInteger(part);
    if (!value || *value < low || *value > high)
      args.Fail(what + " '" + part + "' is outside " + std::to_string(low) + ".." +
                std::to_string(high));
    values.push_back(static_cast<int>(*value));
  }
  return values;
}

void PatternStatement(Pattern& pattern, const Song& song, const std::vector<Token>& tokens,
                      const std::string& text, int line) {
  Arguments args(tokens, line);
  const std::string first = tokens[0].text;
  if (ParseInteger(first)) {
    const long row = *ParseInteger(first);
    if (row > 63) args.Fail("row " + first + " is outside 00..63");
    // The cells are what follows the row number, split at the bars.
    const size_t start = text.find(first) + first.size();
    auto parts = SplitOn(text.substr(start), '|');
    const auto blank = [](const std::string& s) {
      return s.find_first_not_of(" \t\r") == std::string::npos;
    };
    if (!parts.empty() && blank(parts.front())) parts.erase(parts.begin());
    if (!parts.empty() && blank(parts.back())) parts.pop_back();
    if (parts.size() != ChannelCount)
      args.Fail("row " + first + " has " + std::to_string(parts.size()) + " cells, not 4");
    for (int c = 0; c < ChannelCount; ++c) {
      const CellText cell = ParseCell(parts[c], line, c, song);
      if (!cell.keep) pattern.rows[row][c] = cell.cell;
    }
    return;
  }
  args.Word("");
  if (first == "take") {
    const auto channels = ParseList(args, "channel", 1, ChannelCount);
    args.Expect("from");
    const Pattern& source = FindPattern(song, args.Word("a pattern name"), line);
    args.End();
    for (int row = 0; row < RowCount; ++row)
      for (int c : channels) pattern.rows[row][c - 1] = source.rows[row][c - 1];
  } else if (first == "copy") {
    const auto range = SplitOn(args.Word("rows (like 00-15)"), '-');
    const auto a = range.size() == 2 ? ParseInteger(range[0]) : std::nullopt;
    const auto b = range.size() == 2 ? ParseInteger(range[1]) : std::nullopt;
    if (!a || !b || *a > *b || *b > 63) args.Fail("expected rows like 00-15");
    args.Expect("to");
    // Targets: rows where a copy begins, or ranges the block is repeated over.
    const long size = *b - *a + 1;
    std::vector<int> targets;
    for (const std::string& part : SplitOn(args.Word("target rows"), ',')) {
      const auto ends = SplitOn(part, '-');
      const auto from = ParseInteger(ends[0]);
      const auto to = ends.size() == 2 ? ParseInteger(ends[1]) : from;
      if (ends.size() > 2 || !from || !to || *from > *to || *to > 63)
        args.Fail("target rows '" + part + "' are not a row or a range within 00..63");
      if ((*to - *from + 1) % size != 0)
        args.Fail("rows " + part + " do not hold whole copies of " + std::to_string(size) + " rows");
      for (long t = *from; t <= *to; t += size) targets.push_back(static_cast<int>(t));
    }
    std::vector<int> channels = {1, 2, 3, 4};
    if (args.Peek("channels")) {
      args.Word("channels");
      channels = ParseList(args, "channel", 1, ChannelCount);
    }
    args.End();
    const Grid before = pattern.rows;
    for (int target : targets) {
      if (target + size - 1 > 63)
        args.Fail("the copy to row " + std::to_string(target) + " runs past row 63");
      for (long r = 0; r < size; ++r)
        for (int c : channels) pattern.rows[target + r][c - 1] = before[*a + r][c - 1];
    }
  } else {
    args.Fail("unknown pattern statement '" + first + "' (a row number, take, copy or end)");
  }
}

}  // namespace

Song ParseSong(const std::string& text) {
  Song song;
  enum class Block { None, Instrument, Pattern } block = Block::None;
  Instrument instrument;
  InstrumentKeys keys;
  Pattern pattern;
  int blockLine = 0;
  std::vector<std::pair<std::string, int>> orderNames;

  std::istringstream lines(text);
  std::string raw;
  int line = 0;
  while (std::getline(lines, raw)) {
    ++line;
    const std::string body = StripComment(raw);
    const auto tokens = Tokenise(body, line);
    if (tokens.empty()) continue;
    Arguments args(tokens, line);
    const std::string& first = tokens[0].text;

    if (first == "end" && !tokens[0].quoted) {
      args.Word("end");
      args.End();
      if (block == Block::Instrument) {
        FinishInstrument(instrument, keys, blockLine);
        song.instruments.push_back(instrument);
      } else if (block == Block::Pattern) {
        song.patterns.push_back(pattern);
      } else {
        args.Fail("'end' without an instrument or pattern");
      }
      block = Block::None;
      continue;
    }
    if (block == Block::Instrument) {
      InstrumentStatement(instrument, keys, args, line);
      continue;
    }
    if (block == Block::Pattern) {
      PatternStatement(pattern, song, tokens, body, line);
      continue;
    }

    args.Word("");
    if (first == "title") {
      song.title = args.Quoted("the title");
      if (song.title.size() > 20) args.Fail("the title has room for 20 characters");
      args.End();
    } else if (first == "budget") {
      song.budget = static_cast<int>(args.Integer("sample bytes", 0, 1 << 20));
      args.End();
    } else if (first == "instrument") {
      instrument = Instrument{};
      keys = InstrumentKeys{};
      instrument.slot = static_cast<int>(args.Integer("sample slot", 1, SampleSlots));
      instrument.name = args.Quoted("the instrument's name");
      if (instrument.name.size() > 22) args.Fail("an instrument name has room for 22 characters");
      args.End();
      for (const Instrument& other : song.instruments)
        if (other.slot == instrument.slot)
          args.Fail("sample slot " + std::to_string(instrument.slot) + " is already defined on line " +
                    std::to_string(other.line));
      instrument.line = blockLine = line;
      block = Block::Instrument;
    } else if (first == "pattern") {
      pattern = Pattern{};
      pattern.name = args.Word("the pattern's name");
      pattern.line = blockLine = line;
      for (const Pattern& other : song.patterns)
        if (other.name == pattern.name)
          args.Fail("pattern '" + pattern.name + "' is already defined on line " +
                    std::to_string(other.line));
      if (args.Peek("from")) {
        args.Word("from");
        pattern.rows = FindPattern(song, args.Word("a pattern name"), line).rows;
      }
      args.End();
      block = Block::Pattern;
    } else if (first == "order") {
      if (args.Done()) args.Fail("expected pattern names");
      while (!args.Done()) orderNames.emplace_back(args.Word("a pattern name"), line);
    } else {
      args.Fail("unknown statement '" + first + "'");
    }
  }
  if (block != Block::None)
    throw NotationError(blockLine, std::string(block == Block::Instrument ? "instrument" : "pattern") +
                                       " without 'end'");

  for (const auto& [name, at] : orderNames) {
    const std::string& wanted = name;
    const auto it = std::find_if(song.patterns.begin(), song.patterns.end(),
                                 [&](const Pattern& p) { return p.name == wanted; });
    if (it == song.patterns.end()) throw NotationError(at, "no pattern named '" + name + "'");
    song.order.push_back(static_cast<int>(it - song.patterns.begin()));
  }
  if (song.order.empty()) throw NotationError(line, "the song has no order list");
  if (song.order.size() > 128)
    throw NotationError(orderNames[128].second, "the order list has room for 128 entries");
  // The loader reads patterns up to the highest one in the order list; one
  // defined but never placed would shift the sample data.
  for (size_t p = 0; p < song.patterns.size(); ++p)
    if (std::find(song.order.begin(), song.order.end(), static_cast<int>(p)) == song.order.end())
      throw NotationError(song.patterns[p].line,
                          "pattern '" + song.patterns[p].name + "' is never placed in the order list");
  int total = 0;
  for (const Instrument& i : song.instruments) total += SampleLength(i);
  // The loader reads the module through a 16-bit stream.
  const long size = 1084L + 1024L * static_cast<long>(song.patterns.size()) + total;
  if (size > 65535)
    throw NotationError(line, "the module would take " + std::to_string(size) +
                                  " bytes; the loader reads at most 65535");
  if (song.budget >= 0) {
    if (total != song.budget)
      throw NotationError(line, "the samples take " + std::to_string(total) + " bytes, the budget is " +
                                    std::to_string(song.budget));
  }
  std::sort(song.instruments.begin(), song.instruments.end(),
            [](const Instrument& a, const Instrument& b) { return a.slot < b.slot; });
  return song;
}

}  // namespace song
