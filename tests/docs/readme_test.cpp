// The README's examples are what the programs do: the show's times are
// those its steps begin at, the window title shown is the viewer's at that
// moment of that seed, the trace lines are a real trace's, and the --info
// of the song is modplay's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/controller/run_controller.h"
#include "host/controller/show_survey.h"
#include "host/controller/viewer_status.h"
#include "host/sound_out.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace {

using testsupport::RunProgram;

const std::string& Readme() {
  static const std::string text = testsupport::ReadText(README);
  return text;
}

// The README from a heading to the next of its level.
std::string Section(const std::string& heading) {
  const size_t start = Readme().find("\n" + heading + "\n");
  if (start == std::string::npos) return "";
  const size_t end = Readme().find("\n## ", start + heading.size() + 2);
  return Readme().substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Seconds as the README writes a time: m:ss.t, to the nearest tenth.
std::string Rounded(double seconds) {
  const long tenths = std::lround(seconds * 10);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

// A face that takes the first frame and then asks to quit, keeping the
// status the viewer showed with it.
class FirstFrame final : public host::Face {
 public:
  host::ViewerStatus status;
  void Present(const host::FrameInfo&, const uint8_t*, const machine::Palette&) override { shown_ = true; }
  void Listen(host::Requests& requests, std::vector<uint16_t>&) override {
    if (shown_) requests.push_back(host::Asked(host::ViewerAction::Quit));
  }
  void ShowStatus(const host::ViewerStatus& s) override { status = s; }

 private:
  bool shown_ = false;
};

}  // namespace

// The show lasts until its closing begins, and every time of the scenes in
// "The show" is where a step of a seed-1 run begins, or the closing, rounded to a tenth;
// they come in the show's order.
TEST(Readme, TheShowsTimesAreWhereItsStepsBegin) {
  const testsupport::Result steps = RunProgram({.argv = {DAYBREAK_EXE, "--list-steps", "--seed", "1"}});
  ASSERT_EQ(steps.code, 0) << steps.err;
  std::set<std::string> begins;
  const std::regex step(R"(^\s*\d*\s+\S+\s+([0-9.]+) s )");
  for (const std::string& line : Lines(steps.out))
    if (std::smatch m; std::regex_search(line, m, step)) begins.insert(Rounded(std::stod(m[1])));
  ASSERT_EQ(begins.size(), 18u) << steps.out;   // three steps begin together

  std::string show = Section("## The show");
  const std::regex lasts(R"(It lasts (\d:\d\d\.\d) )");
  std::smatch length;
  ASSERT_TRUE(std::regex_search(show, length, lasts)) << show;
  std::smatch closing;
  const std::string last = Lines(steps.out).back();
  ASSERT_TRUE(std::regex_search(last, closing, step)) << last;
  EXPECT_EQ(length[1].str(), Rounded(std::stod(closing[1])));
  show = length.suffix();
  // The flashes' paragraph has times of its own, which their test holds.
  show = show.substr(0, show.find("**Flashes.**"));
  const std::regex time(R"(\b\d:\d\d\.\d\b)");
  std::vector<std::string> times;
  for (std::sregex_iterator m(show.begin(), show.end(), time), end; m != end; ++m) times.push_back(m->str());
  ASSERT_FALSE(times.empty()) << show;
  for (size_t i = 0; i < times.size(); ++i) {
    EXPECT_TRUE(begins.count(times[i])) << times[i] << " is no step's beginning";
    if (i > 0) {
      EXPECT_LE(times[i - 1], times[i]) << "out of the show's order";
    }
  }
}

// The window's title as the README shows it is the title at that moment of
// the show with that seed.
TEST(Readme, TheTitleShownIsTheViewersAtThatMoment) {
  const std::regex title(R"(`(Daybreak - \w+ - (\d):(\d\d\.\d) / [^`]* - seed (\d+) - loop)`)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(Readme(), m, title)) << "no sample title";
  host::Session session;
  session.seed = uint32_t(std::stoul(m[4]));
  session.loop = true;
  host::Session whole = session;
  session.from = host::ShowTarget::Seconds(std::stoi(m[2]) * 60 + std::stod(m[3]));
  FirstFrame face;
  host::NoSound silence;
  host::RunController controller(session, face, silence);
  controller.Surveyed(host::SurveyShow(whole, std::nullopt));
  EXPECT_EQ(controller.Run(), 0);
  EXPECT_EQ("Daybreak - " + host::StatusText(face.status), m[1].str());
}

// The trace lines in the README are lines of a real trace of a seed-1 run.
TEST(Readme, TraceLinesAreARealTraces) {
  const testsupport::ScratchDir dir;
  const std::string trace = (dir / "trace").string();
  ASSERT_EQ(RunProgram({.argv = {DAYBREAK_EXE, "--headless", "--seed", "1", "--trace", trace}}).code, 0);
  const std::string real = testsupport::ReadText(trace);
  const std::regex line(R"(^    (\d+\.\d{3} \d+ \d+ \d+:\d+ .+)$)");
  int shown = 0;
  for (const std::string& l : Lines(Readme()))
    if (std::smatch m; std::regex_match(l, m, line)) {
      ++shown;
      EXPECT_NE(real.find(m[1].str() + "\n"), std::string::npos) << l;
    }
  EXPECT_GE(shown, 3) << "no trace lines in the README";
}

// modplay --info of the show's song prints what the README shows, up to its
// "...".
TEST(Readme, ModplayInfoIsModplays) {
  const testsupport::Result info = RunProgram({.argv = {MODPLAY_EXE, "--info", SONG_FILE}});
  ASSERT_EQ(info.code, 0) << info.err;
  const std::string after = "`--info` prints what the loader reads and exits:\n\n";
  const size_t start = Readme().find(after);
  ASSERT_NE(start, std::string::npos);
  const std::vector<std::string> shown = Lines(Readme().substr(start + after.size()));
  const std::vector<std::string> real = Lines(info.out);
  size_t at = 0;
  for (const std::string& line : shown) {
    if (line.empty() || line.substr(line.find_first_not_of(' ')) == "...") break;
    ASSERT_EQ(line.substr(0, 4), "    ");
    while (at < real.size() && real[at] != line.substr(4)) ++at;
    EXPECT_LT(at, real.size()) << line << "\nis not in order in\n" << info.out;
  }
}
