// The show in a web page, in real time: a face of the viewer core. The
// picture goes into the page's canvas; the page's keys go through the core's
// key table, its clicks, drags, taps and the wheel to the core's control bar
// (the page's HTML shows it over the picture while the pointer moves or
// after a tap, with the preview of the frame under the pointer over the
// seek bar); the page's list of steps asks for its jumps; the page's address
// follows the show's moment, what loops and the pace; R and the bar's button
// show the song's rows as a table of text. Every key the table does not bind
// reaches the program. Its sound has an output of its own (page_sound.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/controller/controls.h"
#include "host/controller/face.h"
#include "host/controller/key_table.h"
#include "host/picture/rows_view.h"
#include "host/picture/status_overlay.h"
#include "host/web/page_calls.h"

namespace host {

class PageFace final : public Face {
 public:
  PageFace();

  void Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) override;
  void Listen(Requests& requests, std::vector<uint16_t>& keys) override;
  void ShowStatus(const ViewerStatus& status) override;
  void ShowPreview(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) override;
  bool OnTheClock() const override { return true; }
  double WallSeconds() const override;
  void Nap(double seconds) override;
  double WorkSlice() const override;

  // Another run of the show begins: its seeks are counted afresh.
  void RunBegins() { toldOnce_ = false; }

 private:
  // The frame on screen for the page's dataset.
  void TellShown();
  std::optional<uint32_t> Crc();
  uint32_t RgbCrc(const uint8_t* pixels, const machine::Palette& dac);
  void TellAddress(const ViewerStatus& status, bool moment);
  void Key(const page::Event& e, Requests& requests, std::vector<uint16_t>& keys);
  void Do(FaceAction action);
  void Pointer(const page::Event& e, Requests& requests);
  void ShowBar();
  void ToggleRows();
  void ShowRows();
  void FitStatus();

  std::vector<uint8_t> shown_;      // the frame on screen, empty before the first
  machine::Palette shownDac_{};
  std::optional<uint32_t> crc_;     // its CRC, once asked for
  FrameInfo shownInfo_;
  std::vector<uint8_t> rgb_;
  std::vector<uint32_t> rgba_;
  StatusOverlay overlay_;           // the status line and its strip
  ViewerStatus viewer_;             // the status last shown
  bool toldOnce_ = false;
  ControlBar bar_;
  bool barShown_ = false;
  std::optional<page::BarView> row_;   // what the page's bar shows
  bool rowsOn_ = false;
  std::optional<RowsShown> rowsTold_;  // what the page's table of the rows shows
  std::vector<double> marks_;
  std::optional<double> hover_;
  std::string hoverLabel_;
  std::optional<std::pair<std::vector<StepEntry>, int>> steps_;   // what the page's list shows, and the step shown
  int pictureW_ = 0, pictureH_ = 0;   // in the display's pixels, once the page has said
};

}  // namespace host
