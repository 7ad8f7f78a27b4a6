// modplay's view of the rows, on a pseudo-terminal of the size a user's
// would be: the rows it shows are the module's own at the row the player
// processes, drawn once a row; the mute keys show; a terminal too small for
// it has the status line alone, in whole fields. The sound device is SDL's
// dummy driver.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/music/module_builder.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace {

using musictest::Note;

constexpr double Patience = 10;

// Two orders of two patterns, on every row of each a different cell in each
// channel, so that every row shown tells its place.
struct Cell {
  int note = 0;   // 1..48, 0: none
  int sample = 0, effect = 0, parameter = 0;
};
Cell ModuleCell(int pattern, int row, int channel) {
  if ((row + channel) % 3 == 2) return {};
  return {1 + (row * 3 + channel * 7 + pattern * 11) % 48, 1 + (row + channel) % 3, 0xC, (row * 5 + channel) % 64};
}

musictest::TestModule TwoOrders() {
  musictest::TestModule m;
  for (int s = 0; s < 3; ++s) m.samples[size_t(s)] = musictest::MakeSample(32, 0, 32, 64);
  m.songLength = 2;
  m.orders[0] = 1;
  m.orders[1] = 0;
  for (int p = 0; p < 2; ++p)
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < 4; ++c) {
        const Cell cell = ModuleCell(p, r, c);
        if (cell.sample)
          m.Cell(p, r, c, Note(cell.note), uint8_t(cell.sample), uint8_t(cell.effect), uint8_t(cell.parameter));
      }
  return m;
}

// The cell as a tracker writes it, from the module's data.
std::string Notation(const Cell& c) {
  static const char* const Names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  char text[48];
  if (c.sample == 0) return "--- 00 000";
  std::snprintf(text, sizeof text, "%s%d %02X %X%02X", Names[(c.note - 1) % 12], (c.note - 1) / 12 + 1, c.sample,
                c.effect, c.parameter);
  return text;
}

// The text without the terminal's control sequences (ESC [ ... letter).
std::string WithoutEscapes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b' || i + 1 >= text.size() || text[i + 1] != '[') {
      out += text[i];
      continue;
    }
    i += 2;
    while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
  }
  return out;
}

// The screen cut at each line end and each return to a line's start,
// without escapes: a piece is one line of a drawing, or one status line.
std::vector<std::string> Pieces(const std::string& screen) {
  std::vector<std::string> pieces;
  std::istringstream in(screen);
  for (std::string piece; std::getline(in, piece);) {
    std::istringstream over(piece);
    for (std::string part; std::getline(over, part, '\r');)
      if (!part.empty()) pieces.push_back(WithoutEscapes(part));
  }
  return pieces;
}

struct Place {
  int order = -1, row = -1;
  bool operator==(const Place&) const = default;
};

// The order and row a status line shows: "order   1/2  row 17".
std::optional<Place> StatusPlace(const std::string& piece) {
  const size_t order = piece.find("order "), row = piece.find("  row ");
  if (order == std::string::npos || row == std::string::npos) return std::nullopt;
  return Place{std::stoi(piece.substr(order + 6)), std::stoi(piece.substr(row + 6))};
}

// "0:42.3", as the status line shows the song's time.
bool IsClock(const std::string& text) {
  const auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
  return text.size() == 6 && digit(0) && text[1] == ':' && digit(2) && digit(3) && text[4] == '.' && digit(5);
}

class ModplayView : public ::testing::Test {
 protected:
  void SetUp() override {
    module = (dir / "two.mod").string();
    testsupport::WriteBytes(module, TwoOrders().Bytes());
  }
  // modplay on a terminal of that size, with these arguments and the module.
  testsupport::Command OnTerminal(int columns, int lines, const std::string& args) const {
    const std::string script = "stty cols " + std::to_string(columns) + " rows " + std::to_string(lines) +
                               "; exec \"$0\" " + args + " \"$1\"";
    return {.argv = {"sh", "-c", script, MODPLAY_EXE, module}, .env = {{"SDL_AUDIODRIVER", "dummy"}}, .terminal = true};
  }

  const testsupport::ScratchDir dir;
  std::string module;
};

// At 100x30 each drawing marks the row playing, with the four channels'
// cells of the module's pattern there; the drawings follow the rows that
// --rows lists, one drawing a row.
TEST_F(ModplayView, ShowsTheModulesRowsWhereThePlayerIs) {
  const testsupport::Result r = testsupport::RunProgram(OnTerminal(100, 30, "--seconds 3"));
  ASSERT_EQ(r.code, 0) << r.out;
  const std::vector<std::string> pieces = Pieces(r.out);
  std::vector<Place> drawn;
  size_t headers = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string& line = pieces[i];
    if (line.rfind("     | 1 ", 0) == 0) {
      ++headers;
      for (const char* column : {"| 2 ", "| 3 ", "| 4 "}) EXPECT_NE(line.find(column), std::string::npos) << line;
    }
    if (line.rfind("> ", 0) != 0) continue;
    // The status line drawn after the rows names the place.
    std::optional<Place> place;
    for (size_t j = i + 1; j < pieces.size() && !place; ++j) place = StatusPlace(pieces[j]);
    ASSERT_TRUE(place) << line;
    ASSERT_EQ(std::stoi(line.substr(2, 2)), place->row) << line;
    const int pattern = place->order == 0 ? 1 : 0;
    char label[16];
    std::snprintf(label, sizeof label, "> %2d |", place->row);
    std::string want = label;
    for (int c = 0; c < 4; ++c)
      want.append(" ").append(Notation(ModuleCell(pattern, place->row, c))).append(c < 3 ? " |" : "");
    EXPECT_EQ(line, want);
    drawn.push_back(*place);
  }
  ASSERT_GE(drawn.size(), 10u) << r.out;
  EXPECT_EQ(headers, drawn.size()) << "a drawing without its row, or a row without its header";

  const testsupport::Result rows =
      testsupport::RunProgram({.argv = {MODPLAY_EXE, "--rows", "--seconds", "3", "--wav", "/dev/null", module}});
  ASSERT_EQ(rows.code, 0) << rows.err;
  std::vector<Place> processed;
  std::istringstream in(rows.out);
  for (unsigned long long tick = 0; in >> tick;) {
    Place p;
    in >> p.order >> p.row;
    processed.push_back(p);
  }
  EXPECT_EQ(drawn, processed);
}

// 2 mutes channel 2, @ (Shift+2) hears it alone, 0 brings all back, F4
// with Shift hears channel 4 alone: the view drawn at once says so in its
// header, and the status line after it.
TEST_F(ModplayView, MuteKeysShowInTheHeaderAndTheStatus) {
  testsupport::Program run(OnTerminal(100, 30, ""));
  ASSERT_TRUE(run.WaitForSettings(testsupport::KeyByKey, Patience)) << run.Screen();
  ASSERT_NE(run.WaitFor("     | 1 ", Patience), std::string::npos) << run.Screen();
  struct Step {
    const char* keys;
    unsigned muted;       // bit c: channel c + 1
    const char* status;   // how the status line ends
  };
  const Step steps[] = {
      {"2", 0b0010, "  muted 2"},
      {"@", 0b1101, "  muted 1,3,4"},
      {"0", 0b0000, ""},
      {"\x1b[1;2S", 0b0111, "  muted 1,2,3"},
  };
  const auto mutedIn = [](const std::string& header) {
    unsigned mask = 0;
    for (int c = 0; c < 4; ++c)
      mask |= unsigned(header.find(std::to_string(c + 1) + " -muted-") != std::string::npos) << c;
    return mask;
  };
  for (const Step& s : steps) {
    const size_t from = run.Screen().size();
    run.Type(s.keys);
    // The first header with the new state is the one the key drew, the
    // status line after it the one drawn with it.
    std::optional<std::string> status;
    for (int tries = 0; tries < 100 && !status; ++tries) {
      run.Read(0.1);
      const std::vector<std::string> pieces = Pieces(run.Screen().substr(from));
      for (size_t i = 0; i < pieces.size() && !status; ++i) {
        if (pieces[i].rfind("     | 1 ", 0) != 0 || mutedIn(pieces[i]) != s.muted) continue;
        for (size_t j = i + 1; j < pieces.size() && !status; ++j)
          if (pieces[j].find(" / ") != std::string::npos) status = pieces[j];
      }
    }
    ASSERT_TRUE(status) << s.keys << ": " << WithoutEscapes(run.Screen().substr(from));
    EXPECT_EQ(status->substr(status->rfind("row ") + 6), s.status) << s.keys << ": " << *status;
  }
  run.Type("q");
  EXPECT_EQ(run.Wait(Patience).code, 0);
}

// Too narrow or too short for the rows: the status line alone, and on 25
// columns every one of them ends with a whole field.
TEST_F(ModplayView, SmallTerminalsHaveTheStatusLineInWholeFields) {
  // On 24 columns: the time against the length, and "paused" when it fits.
  const auto whole = [](const std::string& line) {
    return line.size() >= 15 && IsClock(line.substr(0, 6)) && line.substr(6, 3) == " / " &&
           IsClock(line.substr(9, 6)) && (line.size() == 15 || line.substr(15) == "  paused");
  };
  for (const auto& [columns, lines] : {std::pair{25, 30}, std::pair{56, 30}, std::pair{100, 11}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(lines));
    const testsupport::Result r = testsupport::RunProgram(OnTerminal(columns, lines, "--seconds 1"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find(" | "), std::string::npos) << "rows on a terminal too small for them";
    size_t shown = 0;
    for (const std::string& piece : Pieces(r.out)) {
      std::istringstream in(piece);
      for (std::string line; std::getline(in, line, '\r');) {
        if (line.find(" / ") == std::string::npos) continue;
        ++shown;
        EXPECT_LT(line.size(), size_t(columns)) << line;
        if (columns == 25) {
          EXPECT_TRUE(whole(line)) << '"' << line << '"';
        }
      }
    }
    EXPECT_GT(shown, 3u);
  }
}

}  // namespace
