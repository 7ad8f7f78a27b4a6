// The window's screenshots (F12): the frame on screen as a PNG file of its
// own in the user's pictures folder, where a sandboxed install can write and
// people look for pictures, and never over a file written before.
#pragma once
#include <cstdint>
#include <string>

namespace host {

// What `xdg-user-dir PICTURES` prints, when that is an absolute path to a
// folder; else nothing, for the current folder. The program is run as it
// is, with no shell, and is given two seconds.
std::string PicturesFolder();

struct SavedShot {
  std::string name;      // the file's name: daybreak-002202.png
  std::string path;      // where it was written, its folder in front
  std::string problem;   // why nothing was written; empty when it was
};

// The 320x200 RGB frame of a retrace as daybreak-NNNNNN.png in the folder
// (empty: the current one), or as daybreak-NNNNNN-2.png, -3... when that
// name is taken: each file is made as it is opened, so that no earlier one
// is ever written over, and one that cannot be finished is taken away.
SavedShot SaveScreenshot(const std::string& folder, uint64_t retrace, const uint8_t* rgb);

}  // namespace host
