// SDL, loaded when a window or a sound device is first opened: a run that
// opens neither (a capture, modplay --wav) does not load SDL and the fifty
// libraries behind it, which were most of such a run's start-up time.
#pragma once
#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace host {

// The calls the window and the sound device make, without their SDL_ prefix.
#define INTRO_SDL_CALLS(X)                                                                                  \
  X(Init) X(InitSubSystem) X(WasInit) X(Quit) X(GetError) X(GetCurrentVideoDriver) X(SetHintWithPriority)   \
  X(PollEvent) X(Delay)                                                                                   \
  X(CreateWindow) X(DestroyWindow) X(GetWindowFlags) X(GetWindowPixelFormat) X(SetWindowFullscreen)       \
  X(SetWindowMinimumSize) X(SetWindowTitle) X(ShowCursor) X(GetWindowSize)                                                                 \
  X(CreateRenderer) X(DestroyRenderer) X(GetRendererInfo) X(GetRendererOutputSize) X(SetRenderTarget)     \
  X(SetRenderDrawColor) X(RenderClear) X(RenderCopy) X(RenderPresent) X(RenderSetVSync)                   \
  X(GL_GetCurrentContext) X(GL_GetProcAddress) X(GL_GetSwapInterval)                                      \
  X(GetWindowDisplayIndex) X(GetCurrentDisplayMode) X(GetWindowWMInfo)                                                    \
  X(CreateTexture) X(DestroyTexture) X(SetTextureScaleMode) X(SetTextureBlendMode) X(UpdateTexture)       \
  X(LockTexture) X(UnlockTexture) X(QueryTexture)                                                                       \
  X(OpenAudioDevice) X(PauseAudioDevice) X(QueueAudio) X(GetQueuedAudioSize) X(ClearQueuedAudio)          \
  X(LockAudioDevice) X(UnlockAudioDevice) X(CloseAudioDevice)

struct Sdl {
#define INTRO_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  INTRO_SDL_CALLS(INTRO_SDL_MEMBER)
#undef INTRO_SDL_MEMBER
};

// The calls, or nullptr with the reason when SDL cannot be loaded.
const Sdl* LoadSdl(std::string& error);

}  // namespace host
