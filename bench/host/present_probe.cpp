// Preloaded into a window run by window_bench.sh: notes when the program
// first and last presented a frame, how many presents it made, the CPU time
// the whole process had used by then and the renderer it presented with,
// and writes them at exit to the file named by PRESENT_PROBE_OUT:
//   <first present, ns since the epoch> <presents> <cpu ns at first> <last present ns> <cpu ns at last> <renderer>
// It wraps SDL_RenderPresent; the program itself is not changed for it.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int64_t Nanoseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Record {
  int64_t firstWall = 0, firstCpu = 0, lastWall = 0, lastCpu = 0, presents = 0;
  const char* renderer = "none";

  ~Record() {
    const char* path = std::getenv("PRESENT_PROBE_OUT");
    if (!path) return;
    if (std::FILE* f = std::fopen(path, "w")) {
      std::fprintf(f, "%lld %lld %lld %lld %lld %s\n", (long long)firstWall, (long long)presents, (long long)firstCpu,
                   (long long)lastWall, (long long)lastCpu, renderer);
      std::fclose(f);
    }
  }
};
Record Probe;

using PresentFunction = void (*)(SDL_Renderer*);
using InfoFunction = int (*)(SDL_Renderer*, SDL_RendererInfo*);

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto real = reinterpret_cast<PresentFunction>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  real(renderer);
  // After the call: the frame is on its way to the screen.
  Probe.lastWall = Nanoseconds(CLOCK_REALTIME);
  Probe.lastCpu = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
  if (Probe.presents++ == 0) {
    Probe.firstWall = Probe.lastWall, Probe.firstCpu = Probe.lastCpu;
    const auto info = reinterpret_cast<InfoFunction>(dlsym(RTLD_NEXT, "SDL_GetRendererInfo"));
    SDL_RendererInfo about{};
    if (info && info(renderer, &about) == 0 && about.name) Probe.renderer = about.name;
  }
}
