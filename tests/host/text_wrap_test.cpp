// Text made to fit the viewers' room for it: the status line in lines
// broken between its parts and then between words, the bar's title cut
// after a whole word, and the status strip of a narrow picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/picture/status_overlay.h"
#include "host/picture/text_wrap.h"

namespace {

using Lines = std::vector<std::string>;

TEST(WrapAtWords, BreaksAtTheSeparatorsThenAtSpacesNeverInsideAWord) {
  struct Case {
    const char* text;
    size_t columns;
    Lines lines;
  };
  const std::string status = "Object over the picture - 1:15.9 / 1:15.9 - 10:63 - seed 4294967295 - loop - paused";
  const Case cases[] = {
      {"Landscape - 0:47.2 / 1:15.9", 40, {"Landscape - 0:47.2 / 1:15.9"}},
      {"Landscape - 0:47.2 / 1:15.9", 27, {"Landscape - 0:47.2 / 1:15.9"}},
      {"Landscape - 0:47.2 / 1:15.9", 26, {"Landscape", "0:47.2 / 1:15.9"}},
      {status.c_str(), 46, {"Object over the picture - 1:15.9 / 1:15.9", "10:63 - seed 4294967295 - loop - paused"}},
      {status.c_str(), 20, {"Object over the", "picture", "1:15.9 / 1:15.9", "10:63", "seed 4294967295", "loop - paused"}},
      // A part longer than a line goes on word by word, after what is there.
      {"a - Object over the picture", 12, {"a - Object", "over the", "picture"}},
      // Only a word longer than a whole line is cut.
      {"seed 4294967295", 4, {"seed", "4294", "9672", "95"}},
      {"", 10, {}},
      {"Landscape", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::WrapAtWords(c.text, c.columns), c.lines) << c.text << " in " << c.columns;
  EXPECT_EQ(host::WrapAtWords("saved daybreak-002202.png in the folder", 26, " "),
            (Lines{"saved daybreak-002202.png", "in the folder"}))
      << "with spaces alone";
}

TEST(ShortenAtWord, KeepsWholeWordsAndSaysWhatIsLeftOut) {
  struct Case {
    const char* text;
    size_t columns;
    const char* shown;
  };
  for (const Case c : {Case{"Object over the picture", 23, "Object over the picture"},
                       Case{"Object over the picture", 22, "Object over the..."},
                       Case{"Object over the picture", 18, "Object over the..."},
                       Case{"Object over the picture", 17, "Object over..."},
                       Case{"Object over the picture", 9, "Object..."},
                       Case{"Object over the picture", 8, ""}, Case{"Landscape", 9, "Landscape"},
                       Case{"Landscape", 8, ""}, Case{"", 0, ""}})
    EXPECT_EQ(host::ShortenAtWord(c.text, c.columns), c.shown) << c.text << " in " << c.columns;
}

// A status line too long for the picture comes in lines that fit it, at the
// bottom left: more of them on a phone's.
TEST(StatusOverlay, BreaksTheLineBetweenWordsToFitANarrowPicture) {
  host::StatusOverlay overlay;
  overlay.SetText("Object over the picture - 1:15.9 / 1:15.9 - 10:63 - seed 4294967295 - loop - paused - muted");
  const int oneLine = overlay.Strip().height;
  struct Case {
    int w, h, lines;
  };
  for (const Case c : {Case{1440, 1080, 2}, Case{960, 720, 2}, Case{640, 480, 2}, Case{390, 292, 3}, Case{320, 240, 4}}) {
    overlay.Fit(c.w, c.h);
    const int k = host::StatusOverlay::Scale(c.w, c.h);
    const host::Box box = overlay.Place(c.w, c.h);
    EXPECT_EQ(overlay.Strip().height, c.lines * (oneLine - 2) + 2) << c.w << "x" << c.h;
    EXPECT_LE(overlay.Strip().width * k, c.w) << "uncut at " << c.w << "x" << c.h;
    EXPECT_EQ(box.w, overlay.Strip().width * k);
    EXPECT_EQ(box.y + box.h, c.h) << "at the bottom";
  }
  EXPECT_FALSE(overlay.Fit(320, 240)) << "the same room: the same strip";
  EXPECT_TRUE(overlay.SetText("Landscape - 0:47.2 / 1:15.9"));
  EXPECT_EQ(overlay.Strip().height, oneLine) << "a new text keeps to the room it was given";
}

}  // namespace
