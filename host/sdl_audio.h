// SDL's audio calls, from the library loaded when the first sound device is
// opened: a program that never opens one (modplay --wav) does not load SDL
// and the fifty libraries behind it. In a program linked with SDL (the
// window host) this finds the copy already loaded.
#pragma once
#include <SDL.h>

#include <string>

namespace host {

struct SdlAudio {
  decltype(&SDL_WasInit) WasInit;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_GetError) GetError;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_QueueAudio) QueueAudio;
  decltype(&SDL_GetQueuedAudioSize) GetQueuedAudioSize;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
};

// The calls, or nullptr with the reason when the library cannot be loaded.
const SdlAudio* LoadSdlAudio(std::string& error);

}  // namespace host
