#include "host/window/renderer_choice.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace host {

bool IsSoftwareRasteriser(const char* glRenderer) {
  if (!glRenderer) return false;
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic",
                          "basic render driver", "apple software"})
    if (name.find(cpu) != std::string::npos) return true;
  return false;
}

bool XServerRendersOnCpu(void* display) {
  // Xlib is SDL's, loaded already: looked up, never loaded here.
  void* xlib = display ? dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD) : nullptr;
  if (!xlib) return false;
  using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
  bool gpu = !query;   // unsure: let OpenGL tell
  int opcode, event, error;
  for (const char* direct : {"DRI3", "DRI2", "NV-GLX"})
    if (query && query(display, direct, &opcode, &event, &error)) gpu = true;
  dlclose(xlib);
  return !gpu;
}

}  // namespace host
