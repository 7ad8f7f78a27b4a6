/*
 * Writes and reads 8-bit RGB PNG files through libpng. For writing, Encode fills a stream on
 * path.part and turns libpng's errors into false; WritePngRgb then renames the complete file, or
 * removes it and throws. Reading uses libpng's simplified interface, which reports failure by
 * return value and needs no jump.
 */
#include "host/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace host {

namespace {

// libpng's own handlers print; the caller reports the failure in one line.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Encodes into an open file; false when libpng or the file failed.
bool Encode(std::FILE* f, int width, int height, const uint8_t* rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error in the libpng calls below jumps back here with a nonzero value, so this comes before
  // them; png and info keep their values until the end, so both can still be destroyed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, rgb + size_t(y) * size_t(width) * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Pushes out what stdio still holds, so a failed write counts as a failed encode.
  return std::fflush(f) == 0;
}

}  // namespace

void WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb) {
  const std::string partial = path + ".part";
  std::FILE* f = std::fopen(partial.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  const bool encoded = Encode(f, width, height, rgb);
  // Saved before fclose, which may set errno itself.
  int error = errno;
  const bool closed = std::fclose(f) == 0;
  if (encoded && !closed) error = errno;
  const bool renamed = encoded && closed && std::rename(partial.c_str(), path.c_str()) == 0;
  if (encoded && closed && !renamed) error = errno;
  if (!renamed) {
    std::remove(partial.c_str());
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
  }
}

RgbImage ReadPngRgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error("cannot read " + path);
  image.format = PNG_FORMAT_RGB;
  RgbImage out;
  out.width = int(image.width);
  out.height = int(image.height);
  // The size depends on the format, so that is set first: 320x200 takes 192000 bytes.
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    throw std::runtime_error("cannot read " + path);
  }
  return out;
}

}  // namespace host
