/*
 * Writes a buffer through a temporary file; a single error variable, set by the first step that
 * fails, decides between the rename and the removal.
 */
#include "host/png/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace host {

void WriteFileWhole(const std::string& path, const uint8_t* bytes, size_t size) {
  const std::string partial = path + ".part";
  const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  int error = 0;
  // A write may take fewer bytes than asked, so the next one starts at done; EINTR leaves error at
  // 0 and tries again.
  for (size_t done = 0; done < size && error == 0;) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n > 0)
      done += size_t(n);
    else if (n == 0 || errno != EINTR)
      error = n == 0 ? EIO : errno;
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(partial.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(partial.c_str());
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
  }
}

}  // namespace host
