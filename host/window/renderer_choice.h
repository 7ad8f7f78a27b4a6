// How the window tells a GPU from OpenGL that runs on the CPU (Mesa's
// llvmpipe, softpipe and swrast, and their kin): through such a rasteriser
// SDL's "accelerated" renderer costs many times what its software renderer
// does for the same picture.
#pragma once

namespace host {

// Whether an OpenGL renderer string names a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(const char* glRenderer);

// Whether OpenGL on this X display can only run on the CPU: the server
// offers no direct rendering (DRI3, DRI2) and is not NVIDIA's. Asked of the
// display, it costs a round trip instead of loading OpenGL, which alone takes
// longer than the first picture may. display: the Xlib Display.
bool XServerRendersOnCpu(void* display);

}  // namespace host
