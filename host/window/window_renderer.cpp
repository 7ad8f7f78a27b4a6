#include "host/window/window_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/picture/frame.h"
#include "host/sdl/sdl_library.h"
#include "host/wall_clock.h"
#include "host/window/renderer_choice.h"

namespace host {

WindowRenderer::WindowRenderer(const Sdl& sdl, SDL_Window* window) : sdl_(sdl), window_(window) {}

WindowRenderer::~WindowRenderer() {
  for (SDL_Texture* t : {previewTexture_, barTexture_, strip_, output_, scaled_, frame_, layerTextures_[0].texture,
                         layerTextures_[1].texture, layerTextures_[2].texture})
    if (t) sdl_.DestroyTexture(t);
  if (renderer_) sdl_.DestroyRenderer(renderer_);
}

// SDL's first choice, unless it draws through OpenGL on the CPU: then its
// software renderer, which gives the same picture for a fraction of the
// work. A renderer named in SDL_RENDER_DRIVER is taken as it is.
bool WindowRenderer::Create(std::string& error) {
  const bool chosen = std::getenv("SDL_RENDER_DRIVER");
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  const bool cpuOnly = !chosen && sdl_.GetWindowWMInfo(window_, &wm) && wm.subsystem == SDL_SYSWM_X11 &&
                       XServerRendersOnCpu(wm.info.x11.display);
  renderer_ = sdl_.CreateRenderer(window_, -1, cpuOnly ? SDL_RENDERER_SOFTWARE : 0);
  if (renderer_ && !chosen && !cpuOnly && sdl_.GL_GetCurrentContext()) {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(sdl_.GL_GetProcAddress("glGetString"));
    if (getString && IsSoftwareRasteriser(reinterpret_cast<const char*>(getString(GlRenderer)))) {
      sdl_.DestroyRenderer(renderer_);
      renderer_ = sdl_.CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  SDL_RendererInfo info{};
  if (!renderer_ || sdl_.GetRendererInfo(renderer_, &info) != 0) {
    error = sdl_.GetError();
    return false;
  }
  software_ = info.flags & SDL_RENDERER_SOFTWARE;
  if (software_) return true;
  frame_ = sdl_.CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, FrameWidth,
                              FrameHeight);
  if (!frame_) {
    error = sdl_.GetError();
    return false;
  }
  sdl_.SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  argb_.resize(FramePixels);
  ChooseVsync();
  return true;
}

// Vertical sync where the display has it. SDL imitates it by sleeping where
// OpenGL has none, which prevents no tearing: that is turned off again.
void WindowRenderer::ChooseVsync() {
  if (sdl_.RenderSetVSync(renderer_, 1) != 0) return;
  if (sdl_.GL_GetCurrentContext() && sdl_.GL_GetSwapInterval() == 0) {
    sdl_.RenderSetVSync(renderer_, 0);
    return;
  }
  refresh_ = DisplayRefresh();
}

// The refresh period of the window's display; 60 Hz where it is not known.
double WindowRenderer::DisplayRefresh() const {
  SDL_DisplayMode mode{};
  const int display = sdl_.GetWindowDisplayIndex(window_);
  const bool known = display >= 0 && sdl_.GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  return 1.0 / (known ? mode.refresh_rate : 60);
}

void WindowRenderer::DisplayChanged() {
  if (!Vsync()) return;
  refresh_ = DisplayRefresh();
  refreshSeen_.reset();
}

// 320x200 shown at 4:3, as large as fits, centred.
SDL_Rect WindowRenderer::PictureRect() const {
  int outW = 0, outH = 0;
  sdl_.GetRendererOutputSize(renderer_, &outW, &outH);
  int w = outW, h = outW * 3 / 4;
  if (h > outH) h = outH, w = outH * 4 / 3;
  return SDL_Rect{(outW - w) / 2, (outH - h) / 2, std::max(w, 1), std::max(h, 1)};
}

void WindowRenderer::ToPicture(int x, int y, int& px, int& py) const {
  int winW = 1, winH = 1, outW = 1, outH = 1;
  sdl_.GetWindowSize(window_, &winW, &winH);
  sdl_.GetRendererOutputSize(renderer_, &outW, &outH);
  const SDL_Rect picture = PictureRect();
  px = x * outW / std::max(winW, 1) - picture.x;
  py = y * outH / std::max(winH, 1) - picture.y;
}

int WindowRenderer::PixelsAPoint() const {
  int winW = 1, winH = 1, outW = 1, outH = 1;
  sdl_.GetWindowSize(window_, &winW, &winH);
  sdl_.GetRendererOutputSize(renderer_, &outW, &outH);
  return std::max(1, (outW + winW / 2) / std::max(winW, 1));
}

ControlBarLayout WindowRenderer::BarLayout(const BarView* view) const {
  const SDL_Rect picture = PictureRect();
  return ControlBarLayout(picture.w, picture.h, PixelsAPoint(), view && ChannelsOnBar(*view));
}

void WindowRenderer::Draw(const uint8_t* pixels, const machine::Palette& dac, const Overlays& overlays) {
  ++draws_;
  int outW = 0, outH = 0;
  sdl_.GetRendererOutputSize(renderer_, &outW, &outH);
  const SDL_Rect dest = PictureRect();
  const ControlBarLayout layout = BarLayout(overlays.bar);
  if (overlays.bar) DrawBar(layout, *overlays.bar);
  std::optional<Box> preview;
  if (overlays.bar && overlays.bar->hover && overlays.preview) {
    const PreviewFrame& p = *overlays.preview;
    preview = PreviewPicture::Place(layout, *overlays.bar->hover);
    if (preview_.Draw(p.info.retrace, p.pixels.data(), p.dac, *preview, layout.Scale())) previewUploaded_ = false;
  }
  sdl_.SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (software_) {
    DrawOnCpu(pixels, dac, dest, dest.w < outW || dest.h < outH, overlays, preview);
  } else {
    DrawOnGpu(pixels, dac, dest);
    if (overlays.bar) DrawBarOnGpu(dest, layout);
    if (overlays.status) DrawStatusOnGpu(*overlays.status, dest, overlays.bar ? layout.Height() : 0);
    if (preview) DrawPreviewOnGpu(dest, *preview);
    if (overlays.rows) DrawLayerOnGpu(*overlays.rows, dest, 2);
    if (overlays.steps) DrawLayerOnGpu(*overlays.steps, dest, 0);
    if (overlays.note) DrawLayerOnGpu(*overlays.note, dest, 1);
  }
  if (Vsync())
    PresentSynced();
  else
    sdl_.RenderPresent(renderer_);
}

// The sound is one refresh further ahead than without vertical sync; a
// present that waits two refreshes or more eats into its lead, so such a
// display (some stall while the window is hidden) goes without from then on.
void WindowRenderer::PresentSynced() {
  const double before = SteadySeconds();
  sdl_.RenderPresent(renderer_);
  const double after = SteadySeconds();
  refreshSeen_ = after;
  if (after - before > 2 * refresh_) {
    sdl_.RenderSetVSync(renderer_, 0);
    refresh_ = 0;
    refreshSeen_.reset();
  }
}

// The bar's pixels, drawn again when what it shows or its size changes, and
// made into its texture again only when they differ.
void WindowRenderer::DrawBar(const ControlBarLayout& layout, const BarView& view) {
  if (barView_ == view && barW_ == layout.Width() && barH_ == layout.Height()) return;
  DrawControlBar(layout, view, drawn_);
  barView_ = view;
  barW_ = layout.Width();
  barH_ = layout.Height();
  if (drawn_ == barArgb_) return;
  barArgb_.swap(drawn_);
  barUploaded_ = false;
}

// One pass into a texture of the output size, copied as it is: in the
// window's own format where the scaler writes that, so the copy is plain.
void WindowRenderer::DrawOnCpu(const uint8_t* pixels, const machine::Palette& dac, const SDL_Rect& dest, bool borders,
                               const Overlays& overlays, const std::optional<Box>& preview) {
  if (!output_ || scaler_.Width() != dest.w || scaler_.Height() != dest.h) {
    if (output_) sdl_.DestroyTexture(output_);
    const uint32_t window = sdl_.GetWindowPixelFormat(window_);
    const uint32_t format = window == SDL_PIXELFORMAT_RGB888 ? window : uint32_t(SDL_PIXELFORMAT_ARGB8888);
    output_ = sdl_.CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, dest.w, dest.h);
    if (!output_) return;
    sdl_.SetTextureBlendMode(output_, SDL_BLENDMODE_NONE);
    scaler_.Resize(dest.w, dest.h);
  }
  void* texels = nullptr;
  int pitch = 0;
  if (sdl_.LockTexture(output_, nullptr, &texels, &pitch) != 0) return;
  uint32_t* out = static_cast<uint32_t*>(texels);
  scaler_.Scale(pixels, dac, out, pitch / 4);
  int barHeight = 0;
  if (overlays.bar) {
    const ControlBarLayout layout = BarLayout(overlays.bar);
    BlendControlBar(barArgb_, layout, out, pitch / 4);
    barHeight = layout.Height();
  }
  // The status line sits on the bar when both show; the preview over both.
  if (overlays.status) overlays.status->BlendInto(out, pitch / 4, dest.w, dest.h - barHeight);
  if (preview) {
    const size_t w = size_t(std::min(preview->w, dest.w - preview->x));
    for (int y = 0; y < preview->h && preview->y + y < dest.h; ++y)
      std::memcpy(out + size_t(preview->y + y) * size_t(pitch / 4) + size_t(preview->x),
                  preview_.Argb().data() + size_t(y) * size_t(preview->w), w * 4);
  }
  for (const Layer* layer : {overlays.rows, overlays.steps, overlays.note})
    if (layer) BlendLayer(*layer, out, pitch / 4, dest.w, dest.h);
  sdl_.UnlockTexture(output_);
  if (borders) sdl_.RenderClear(renderer_);   // black beside the picture
  sdl_.RenderCopy(renderer_, output_, nullptr, &dest);
}

// Sharp scaling on the GPU: whole-pixel blow-up first, then a smooth step
// down to the exact size.
void WindowRenderer::DrawOnGpu(const uint8_t* pixels, const machine::Palette& dac, const SDL_Rect& dest) {
  FrameToArgb32(pixels, dac, argb_.data());
  sdl_.UpdateTexture(frame_, nullptr, argb_.data(), FrameWidth * 4);
  const int kx = SharpFactor(dest.w, FrameWidth), ky = SharpFactor(dest.h, FrameHeight);
  if (!scaled_ || scaledW_ != kx * FrameWidth || scaledH_ != ky * FrameHeight) {
    if (scaled_) sdl_.DestroyTexture(scaled_);
    scaledW_ = kx * FrameWidth;
    scaledH_ = ky * FrameHeight;
    scaled_ = sdl_.CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scaledW_, scaledH_);
    if (scaled_) sdl_.SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  }
  if (scaled_ && sdl_.SetRenderTarget(renderer_, scaled_) == 0) {
    sdl_.RenderCopy(renderer_, frame_, nullptr, nullptr);
    sdl_.SetRenderTarget(renderer_, nullptr);
    sdl_.RenderClear(renderer_);
    sdl_.RenderCopy(renderer_, scaled_, nullptr, &dest);
  } else {
    sdl_.RenderClear(renderer_);
    sdl_.RenderCopy(renderer_, frame_, nullptr, &dest);
  }
}

// A blended texture of that size, made anew (and `made` set) when it has
// another; false when none can be made.
bool WindowRenderer::Sized(SDL_Texture*& texture, int width, int height, int access, bool& made) {
  int w = 0, h = 0;
  if (texture) sdl_.QueryTexture(texture, nullptr, nullptr, &w, &h);
  made = false;
  if (texture && w == width && h == height) return true;
  if (texture) sdl_.DestroyTexture(texture);
  texture = sdl_.CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, width, height);
  if (!texture) return false;
  sdl_.SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  made = true;
  return true;
}

// The GPU path's control bar: a texture of its size over the picture.
void WindowRenderer::DrawBarOnGpu(const SDL_Rect& dest, const ControlBarLayout& layout) {
  bool made = false;
  if (!Sized(barTexture_, layout.Width(), layout.Height(), SDL_TEXTUREACCESS_STREAMING, made)) return;
  if (made) barUploaded_ = false;
  if (!barUploaded_) {
    sdl_.UpdateTexture(barTexture_, nullptr, barArgb_.data(), layout.Width() * 4);
    barUploaded_ = true;
    ++uploads_;
  }
  const SDL_Rect to{dest.x, dest.y + layout.Top(), layout.Width(), layout.Height()};
  sdl_.RenderCopy(renderer_, barTexture_, nullptr, &to);
}

// The GPU path's preview: a texture of its box over the picture.
void WindowRenderer::DrawPreviewOnGpu(const SDL_Rect& dest, const Box& box) {
  bool made = false;
  if (!Sized(previewTexture_, box.w, box.h, SDL_TEXTUREACCESS_STREAMING, made)) return;
  if (made || !previewUploaded_) {
    sdl_.UpdateTexture(previewTexture_, nullptr, preview_.Argb().data(), box.w * 4);
    previewUploaded_ = true;
    ++uploads_;
  }
  const SDL_Rect to{dest.x + box.x, dest.y + box.y, box.w, box.h};
  sdl_.RenderCopy(renderer_, previewTexture_, nullptr, &to);
}

// The GPU path's status line: a small texture of the strip, blown up over
// the picture with nearest neighbour; on the bar when both show.
void WindowRenderer::DrawStatusOnGpu(const StatusOverlay& status, const SDL_Rect& dest, int barHeight) {
  const TextStrip& strip = status.Strip();
  bool made = false;
  if (!Sized(strip_, strip.width, strip.height, SDL_TEXTUREACCESS_STATIC, made)) return;
  if (made) {
    sdl_.SetTextureScaleMode(strip_, SDL_ScaleModeNearest);
    stripArgb_.clear();
  }
  if (stripArgb_ != strip.argb) {
    sdl_.UpdateTexture(strip_, nullptr, strip.argb.data(), strip.width * 4);
    stripArgb_ = strip.argb;
    ++uploads_;
  }
  const int k = status.ScaleOn(dest.w, dest.h);
  const Box box = status.Place(dest.w, dest.h - barHeight);
  const SDL_Rect from{0, 0, (box.w + k - 1) / k, (box.h + k - 1) / k};
  const SDL_Rect to{dest.x + box.x, dest.y + box.y, from.w * k, from.h * k};
  sdl_.RenderCopy(renderer_, strip_, &from, &to);
}

// A layer on the GPU: its texture, uploaded when the picture it holds moves
// on, copied over the picture at the layer's place.
void WindowRenderer::DrawLayerOnGpu(const Layer& layer, const SDL_Rect& dest, int slot) {
  if (layer.Empty()) return;
  LayerTexture& held = layerTextures_[slot];
  bool made = false;
  if (!Sized(held.texture, layer.at.w, layer.at.h, SDL_TEXTUREACCESS_STATIC, made)) return;
  if (made || held.layer != &layer || held.version != layer.version) {
    sdl_.UpdateTexture(held.texture, nullptr, layer.argb.data(), layer.at.w * 4);
    held.layer = &layer;
    held.version = layer.version;
    ++uploads_;
  }
  const SDL_Rect to{dest.x + layer.at.x, dest.y + layer.at.y, layer.at.w, layer.at.h};
  sdl_.RenderCopy(renderer_, held.texture, nullptr, &to);
}

}  // namespace host
