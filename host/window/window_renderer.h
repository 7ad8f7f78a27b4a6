// The window's picture on SDL's renderer: the frame through the DAC at 4:3,
// as large as fits, with sharp scaling (on the GPU where there is one, else
// in one pass on the CPU), and over it the control bar with the preview
// above it, the status line and the face's layers (the song's rows, the list
// of steps, a note); with vertical sync where the display offers it. The
// textures of what lies over the picture are made again only when what they
// show changes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/controller/controls.h"
#include "host/controller/preview.h"
#include "host/picture/status_overlay.h"
#include "host/window/control_bar.h"
#include "host/window/layer.h"
#include "host/window/preview_picture.h"
#include "host/window/sharp_scale.h"
#include "machine/vga.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace host {

struct Sdl;

// What lies over the picture: each when it shows.
struct Overlays {
  const StatusOverlay* status = nullptr;   // the status line
  const BarView* bar = nullptr;            // the control bar
  const Layer* rows = nullptr;             // the song's rows, at the top
  const PreviewFrame* preview = nullptr;   // over the bar's hover label, while it shows
  const Layer* steps = nullptr;            // the list of steps
  const Layer* note = nullptr;             // a note at the top
};

class WindowRenderer {
 public:
  WindowRenderer(const Sdl& sdl, SDL_Window* window);
  ~WindowRenderer();
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;
  // False with the reason when the window has no renderer to draw with.
  bool Create(std::string& error);

  // The picture's place in the renderer's pixels.
  SDL_Rect PictureRect() const;
  // The renderer's pixels a window point lies on, relative to the picture.
  void ToPicture(int x, int y, int& px, int& py) const;
  // The display's pixels to one of the window's points, rounded (2 on most
  // HiDPI screens).
  int PixelsAPoint() const;
  // The control bar over the picture as it is now, showing that: its
  // glyphs never smaller than 8 of the window's points.
  ControlBarLayout BarLayout(const BarView* view = nullptr) const;
  void Draw(const uint8_t* pixels, const machine::Palette& dac, const Overlays& overlays);

  bool ScalesOnTheCpu() const { return software_; }
  bool Vsync() const { return refresh_ > 0; }
  double RefreshPeriod() const { return refresh_; }
  std::optional<double> RefreshSeen() const { return refreshSeen_; }
  // The window went to another display: its refresh may differ.
  void DisplayChanged();
  uint64_t Draws() const { return draws_; }                 // pictures drawn
  uint64_t OverlayUploads() const { return uploads_; }      // the bar's and the line's pictures made anew
  SDL_Renderer* Renderer() const { return renderer_; }

 private:
  void ChooseVsync();
  double DisplayRefresh() const;
  void DrawOnCpu(const uint8_t* pixels, const machine::Palette& dac, const SDL_Rect& dest, bool borders,
                 const Overlays& overlays, const std::optional<Box>& preview);
  void DrawOnGpu(const uint8_t* pixels, const machine::Palette& dac, const SDL_Rect& dest);
  void DrawBarOnGpu(const SDL_Rect& dest, const ControlBarLayout& layout);
  void DrawStatusOnGpu(const StatusOverlay& status, const SDL_Rect& dest, int barHeight);
  void DrawLayerOnGpu(const Layer& layer, const SDL_Rect& dest, int slot);
  void DrawBar(const ControlBarLayout& layout, const BarView& view);
  void DrawPreviewOnGpu(const SDL_Rect& dest, const Box& box);
  bool Sized(SDL_Texture*& texture, int width, int height, int access, bool& made);
  void PresentSynced();

  const Sdl& sdl_;
  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;              // no GPU behind the renderer: scale on the CPU
  SDL_Texture* frame_ = nullptr;       // GPU: the 320x200 frame
  SDL_Texture* scaled_ = nullptr;      // GPU: the whole-pixel blow-up
  int scaledW_ = 0, scaledH_ = 0;
  std::vector<uint32_t> argb_;
  SharpScaler scaler_;                 // CPU: the frame at the output size
  SDL_Texture* output_ = nullptr;
  uint64_t draws_ = 0;
  double refresh_ = 0;                 // vertical sync: the display's refresh period
  std::optional<double> refreshSeen_;  // wall seconds of a refresh seen
  // The bar as last drawn, and for what; its texture (GPU).
  std::vector<uint32_t> barArgb_, drawn_;
  std::optional<BarView> barView_;
  int barW_ = 0, barH_ = 0;
  SDL_Texture* barTexture_ = nullptr;
  bool barUploaded_ = false;
  // The preview as last drawn; its texture (GPU).
  PreviewPicture preview_;
  SDL_Texture* previewTexture_ = nullptr;
  bool previewUploaded_ = false;
  // The status line's strip as its texture holds it (GPU).
  std::vector<uint32_t> stripArgb_;
  SDL_Texture* strip_ = nullptr;
  // The layers' textures (GPU), and the picture each holds.
  struct LayerTexture {
    SDL_Texture* texture = nullptr;
    const Layer* layer = nullptr;
    uint64_t version = 0;
  };
  LayerTexture layerTextures_[3];
  uint64_t uploads_ = 0;
};

}  // namespace host
