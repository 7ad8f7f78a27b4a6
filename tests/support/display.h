// An X server of the test's own, for windows in tests: Xvfb picks a free
// display and tells its number.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/support/run.h"

namespace testsupport {

class Display {
 public:
  // Waits up to `seconds` for the server to say which display it took.
  explicit Display(double seconds = 30) {
    PipeEnds number = Pipe();
    const int fd = number.write.Get();
    xvfb_.emplace(Command{
        .argv = {"Xvfb", "-displayfd", std::to_string(fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        .out = Stream::Null(),
        .err = Stream::Null(),
        .keep = {{fd, fd}}});
    number.write.Reset();
    std::string digits;
    pollfd p{number.read.Get(), POLLIN, 0};
    char c;
    while (poll(&p, 1, int(seconds * 1000)) > 0 && read(number.read.Get(), &c, 1) == 1 && c != '\n') digits += c;
    if (!digits.empty()) name_ = ":" + digits;
  }
  const std::string& Name() const { return name_; }   // empty when the server did not start

 private:
  std::optional<Program> xvfb_;
  std::string name_;
};

}  // namespace testsupport
