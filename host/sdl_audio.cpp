#include "host/sdl_audio.h"

#include <dlfcn.h>

namespace host {

namespace {

constexpr const char* Library = "libSDL2-2.0.so.0";   // SDL 2's stable name

template <typename F>
bool Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

const SdlAudio* LoadSdlAudio(std::string& error) {
  static SdlAudio calls{};
  static const SdlAudio* loaded = nullptr;
  static std::string why;
  static bool tried = false;
  if (!tried) {
    tried = true;
    void* library = dlopen(Library, RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
      const char* reason = dlerror();
      why = reason ? reason : std::string("cannot load ") + Library;
    } else if (Find(library, "SDL_WasInit", calls.WasInit) && Find(library, "SDL_InitSubSystem", calls.InitSubSystem) &&
               Find(library, "SDL_GetError", calls.GetError) &&
               Find(library, "SDL_OpenAudioDevice", calls.OpenAudioDevice) &&
               Find(library, "SDL_PauseAudioDevice", calls.PauseAudioDevice) &&
               Find(library, "SDL_QueueAudio", calls.QueueAudio) &&
               Find(library, "SDL_GetQueuedAudioSize", calls.GetQueuedAudioSize) &&
               Find(library, "SDL_CloseAudioDevice", calls.CloseAudioDevice)) {
      loaded = &calls;
    } else {
      why = std::string(Library) + " lacks the audio calls";
    }
  }
  if (!loaded) error = why;
  return loaded;
}

}  // namespace host
