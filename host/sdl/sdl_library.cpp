#include "host/sdl/sdl_library.h"

#include <dlfcn.h>

namespace host {

namespace {

constexpr const char* Library = "libSDL2-2.0.so.0";   // SDL 2's stable name

struct Loaded {
  Sdl calls;
  std::string error;   // empty when every call was found
};

Loaded Load() {
  Loaded l;
  if (!dlopen(Library, RTLD_NOW | RTLD_GLOBAL)) {
    const char* why = dlerror();
    l.error = why ? why : std::string("cannot load ") + Library;
    return l;
  }
  // Looked up as the dynamic linker would have bound them at start-up, so a
  // preloaded library that wraps one of them still does.
#define INTRO_SDL_FIND(name)                                                                 \
  l.calls.name = reinterpret_cast<decltype(l.calls.name)>(dlsym(RTLD_DEFAULT, "SDL_" #name)); \
  if (!l.calls.name && l.error.empty()) l.error = std::string(Library) + " has no SDL_" #name;
  INTRO_SDL_CALLS(INTRO_SDL_FIND)
#undef INTRO_SDL_FIND
  return l;
}

}  // namespace

const Sdl* LoadSdl(std::string& error) {
  static const Loaded loaded = Load();
  if (!loaded.error.empty()) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.calls;
}

}  // namespace host
