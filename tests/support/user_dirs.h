// A stand-in for xdg-user-dir, first on the PATH: a shell script of the
// test's own, so that a window's screenshots go where the test looks, and
// never into the home folder of whoever runs the tests.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace testsupport {

// Writes bin/xdg-user-dir into dir with that body after its #! line; the
// PATH that finds it first.
inline std::string FakeUserDirs(const std::filesystem::path& dir, const std::string& body) {
  const std::filesystem::path bin = dir / "bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin / "xdg-user-dir") << "#!/bin/sh\n" << body << "\n";
  std::filesystem::permissions(bin / "xdg-user-dir", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  return bin.string() + ":" + (path ? path : "/usr/bin:/bin");
}

// A script that names this folder as the pictures folder.
inline std::string PicturesIn(const std::filesystem::path& dir, const std::filesystem::path& pictures) {
  return FakeUserDirs(dir, "echo '" + pictures.string() + "'");
}

// PATH set for this process while it lives.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path) {
    if (const char* old = std::getenv("PATH")) old_ = old;
    setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() {
    if (old_)
      setenv("PATH", old_->c_str(), 1);
    else
      unsetenv("PATH");
  }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace testsupport
