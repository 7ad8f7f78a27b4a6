// The show in a window, in real time: a face of the viewer core. It draws
// through its renderer (window_renderer.h) and listens: the keys go through
// the core's key table (I shows the status line over the picture, F11 or
// Alt+Enter and a double-click toggle full screen, F12 writes a screenshot
// into the pictures folder and says so over the picture, S opens the list
// of steps, R shows the song's rows; every key the table does not bind
// reaches the program), clicks, drags and the wheel go to the core's
// control bar, which shows over the picture while the pointer moves, with
// the preview of the frame under the pointer over the seek bar, and to the
// list of steps while it is open; the title shows the status. Closing the
// window ends the show. Its sound has an output of its own
// (host/sdl/device_out.h).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/controller/controls.h"
#include "host/controller/face.h"
#include "host/controller/key_table.h"
#include "host/controller/step_list.h"
#include "host/picture/rows_view.h"
#include "host/picture/status_overlay.h"
#include "host/window/layer.h"
#include "host/window/step_list_view.h"
#include "host/window/window_renderer.h"

struct SDL_Window;
union SDL_Event;

namespace host {

struct Sdl;

class WindowFace final : public Face {
 public:
  WindowFace() = default;
  ~WindowFace() override;
  WindowFace(const WindowFace&) = delete;
  WindowFace& operator=(const WindowFace&) = delete;
  // False with the reason when no window can be opened.
  bool Open(const std::string& title, std::string& error);

  void Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) override;
  void Listen(Requests& requests, std::vector<uint16_t>& keys) override;
  void ShowStatus(const ViewerStatus& status) override;
  void ShowPreview(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) override;
  bool OnTheClock() const override { return true; }
  double WallSeconds() const override;
  void Nap(double seconds) override;
  double RefreshPeriod() const override { return renderer_->RefreshPeriod(); }
  std::optional<double> RefreshSeen() const override { return renderer_->RefreshSeen(); }

  // Shows a frame, unless it is the one on screen and the window was not
  // resized or uncovered since.
  void Present(const uint8_t* pixels, const machine::Palette& dac);
  const WindowRenderer& Renderer() const { return *renderer_; }
  // The retrace of the frame on screen; none before the first.
  std::optional<uint64_t> OnScreen() const;
  SDL_Window* Window() const { return window_; }
  // The note over the picture now ("saved daybreak-002202.png"), if any.
  std::string Note() const;
  bool StepListOpen() const { return list_.IsOpen(); }

 private:
  void Key(const SDL_Event& e, Requests& requests, std::vector<uint16_t>& keys);
  void Do(FaceAction action);
  void Pointer(const SDL_Event& e, Requests& requests);
  bool OnStepList(const SDL_Event& e, int px, int py, Control under, Requests& requests);
  bool BarShown() const;
  BarView BarNow() const;
  // What the rows' layer shows: the rows, for a picture of that width at
  // the bar's scale.
  struct RowsDrawn {
    RowsShown shown;
    int width = 0, scale = 0;
    bool operator==(const RowsDrawn&) const = default;
  };
  RowsDrawn RowsNow() const;
  void WriteTitle(bool now);
  void Screenshot();
  void ShowNote(const std::string& text);
  void Draw();
  StepListLayout StepsLayout() const;
  StepListView StepsView();
  void ToggleFullscreen();

  const Sdl* sdl_ = nullptr;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowRenderer> renderer_;
  std::vector<uint8_t> shown_;         // the frame on screen, empty before the first
  machine::Palette shownDac_{};
  FrameInfo shownInfo_;
  bool damaged_ = false;               // resized, uncovered, or what lies over it changed: draw again
  StatusOverlay overlay_;
  bool overlayOn_ = false;
  ViewerStatus viewer_;     // the status last shown
  std::string status_;      // its line
  ControlBar bar_;
  std::optional<BarView> barOnScreen_;
  bool cursorShown_ = false;
  bool rowsOn_ = false;
  Layer rowsLayer_;
  RowsDrawn rowsDrawn_;   // what its layer holds
  StepList list_;
  Layer stepsLayer_;
  std::optional<StepListView> stepsOnScreen_;
  StepListView stepsDrawn_;   // what its layer holds
  std::optional<std::string> picturesFolder_;   // where screenshots go, once looked up
  std::string note_;
  double noteUntil_ = 0;    // wall seconds
  Layer noteLayer_;
  bool noteOnScreen_ = false;
  std::pair<int, int> noteFor_;   // the picture's size its layer was drawn for
  std::optional<PreviewFrame> preview_;   // the frame under the pointer, while it is over the seek bar
  std::string title_;
  double titleAt_ = -1;     // wall seconds of the last title change
};

}  // namespace host
