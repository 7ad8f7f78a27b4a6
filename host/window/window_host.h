// The show in a window with sound, in real time: a face of the viewer core.
// The picture goes through the DAC and is shown at 4:3 with sharp scaling,
// with vertical sync where the display offers it; the sound goes to the
// sound device, whose count of the samples it has taken is the play clock.
// The viewer's keys, clicks, drags and the wheel become requests; a control
// bar shows over the picture while the pointer moves; Tab shows the status
// line over the picture; F11, Alt+Enter or a double-click toggles full
// screen; F12 writes a screenshot; Esc or closing the window ends the show.
// Every other key reaches the program.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/controller/controls.h"
#include "host/controller/face.h"
#include "host/picture/status_overlay.h"
#include "host/sdl/sound_device.h"
#include "host/window/control_bar.h"
#include "host/window/sharp_scale.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Keysym;
union SDL_Event;

namespace host {

struct Sdl;

class WindowHost final : public Face {
 public:
  // sound: play the sound; device: the sound device, SDL's when none is given.
  explicit WindowHost(bool sound, std::unique_ptr<SoundDevice> device = nullptr);
  ~WindowHost() override;
  // False with the reason when no window can be opened.
  bool Open(const std::string& title, std::string& error);

  void Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) override;
  void Sound(const int16_t* samples, size_t frames) override;
  void Listen(Requests& requests, std::vector<uint16_t>& keys) override;
  void Show(const ViewerStatus& status) override;
  bool OnTheClock() const override { return true; }
  std::optional<double> SoundPlayed() const override;
  double SoundLatency() const override;
  void DropSound() override;
  void PauseSound(bool paused) override;
  double Lead() const override;
  double WallSeconds() const override;
  void Nap(double seconds) override;
  double RefreshPeriod() const override { return refresh_; }
  std::optional<double> RefreshSeen() const override { return refreshSeen_; }
  // After the show: the sound still queued plays out.
  void Finish();

  // Shows a frame, unless it is the one on screen and the window was not
  // resized or uncovered since.
  void Present(const uint8_t* pixels, const machine::Palette& dac);
  uint64_t Draws() const { return draws_; }   // pictures drawn since Open
  bool ScalesOnTheCpu() const { return software_; }
  bool Vsync() const { return refresh_ > 0; }
  // The retrace of the frame on screen; none before the first.
  std::optional<uint64_t> OnScreen() const;
  SDL_Window* Window() const { return window_; }

 private:
  bool CreateRenderer(std::string& error);
  void ChooseVsync();
  double DisplayRefresh() const;
  bool ViewerKey(const SDL_Keysym& k, bool repeat, Requests& requests);
  void Pointer(const SDL_Event& e, Requests& requests);
  SDL_Rect PictureRect() const;
  bool BarShown() const;
  void WriteTitle(bool now);
  void Screenshot();
  void Draw();
  void DrawOnCpu(const SDL_Rect& dest, bool bars);
  void DrawOnGpu(const SDL_Rect& dest);
  void DrawOverlayOnGpu(const SDL_Rect& dest, int barHeight);
  void DrawBarOnGpu(const SDL_Rect& dest, const ControlBarLayout& layout);
  void PresentSynced();
  void ToggleFullscreen();

  bool wantSound_;
  bool audioActive_ = false;
  std::unique_ptr<SoundDevice> audio_;
  const Sdl* sdl_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;              // no GPU behind the renderer: scale on the CPU
  SDL_Texture* frame_ = nullptr;       // GPU: the 320x200 frame
  SDL_Texture* scaled_ = nullptr;      // GPU: the whole-pixel blow-up
  int scaledW_ = 0, scaledH_ = 0;
  std::vector<uint32_t> argb_;
  SharpScaler scaler_;                 // CPU: the frame at the output size
  SDL_Texture* output_ = nullptr;
  std::vector<uint8_t> shown_;         // the frame on screen, empty before the first
  machine::Palette shownDac_{};
  bool damaged_ = false;               // resized, uncovered or a new status line: draw again
  uint64_t draws_ = 0;
  double refresh_ = 0;                 // vertical sync: the display's refresh period
  std::optional<double> refreshSeen_;  // wall seconds of a refresh seen
  StatusOverlay overlay_;
  bool overlayOn_ = false;
  SDL_Texture* strip_ = nullptr;       // GPU: the status line
  bool stripStale_ = true;
  FrameInfo shownInfo_;     // the frame on screen
  ViewerStatus viewer_;     // the status last shown
  std::string status_;      // its line
  ControlBar bar_;
  bool barOnScreen_ = false;
  std::vector<uint32_t> barArgb_;
  SDL_Texture* barTexture_ = nullptr;  // GPU: the control bar
  std::vector<int16_t> levelled_;      // the sound at the level asked for
  std::string title_;
  double titleAt_ = -1;     // wall seconds of the last title change
};

}  // namespace host
