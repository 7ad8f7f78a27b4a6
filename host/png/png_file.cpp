#include "host/png/png_file.h"

#include <png.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "host/picture/frame.h"
#include "host/png/whole_file.h"

namespace host {

namespace {

// libpng's own handlers print; the caller reports the failure in one line.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// libpng's output into memory; a failed allocation is noted, not thrown
// through libpng's C frames.
struct Sink {
  std::vector<uint8_t>& bytes;
  bool outOfMemory = false;
};

void Append(png_structp png, png_bytep data, png_size_t n) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink->bytes.insert(sink->bytes.end(), data, data + n);
  } catch (const std::bad_alloc&) {
    sink->outOfMemory = true;
  }
}

void Flush(png_structp) {}

}  // namespace

// Every picture asks for the same blocks in the same order, so a block freed
// by one picture is found again, by its size, for the next.
struct PngEncoder::Memory {
  struct Block {
    void* memory;
    size_t size;
    bool used;
  };
  std::vector<Block> blocks;

  static png_voidp Take(png_structp png, png_alloc_size_t size) {
    auto& blocks = static_cast<Memory*>(png_get_mem_ptr(png))->blocks;
    for (Block& b : blocks)
      if (!b.used && b.size == size) {
        b.used = true;
        return b.memory;
      }
    try {
      blocks.reserve(blocks.size() + 1);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    void* memory = std::malloc(size);
    if (memory) blocks.push_back({memory, size, true});
    return memory;   // libpng reports a null as out of memory
  }

  static void Give(png_structp png, png_voidp memory) {
    for (Block& b : static_cast<Memory*>(png_get_mem_ptr(png))->blocks)
      if (b.memory == memory) b.used = false;
  }

  ~Memory() {
    for (Block& b : blocks) std::free(b.memory);
  }
};

PngEncoder::PngEncoder() : memory_(std::make_unique<Memory>()) {}
PngEncoder::~PngEncoder() = default;

void PngEncoder::Encode(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& out) {
  out.clear();
  Sink sink{out};
  png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning,
                                              memory_.get(), Memory::Take, Memory::Give);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("out of memory encoding a PNG");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot encode a PNG");
  }
  png_set_write_fn(png, &sink, Append, Flush);
  // The pictures have few colours in long runs: no row filter makes them
  // smaller than the raw rows do, and trying all five on every row was most
  // of the time a capture took. Deflate level 2 takes no longer than level 1
  // on such frames and gives files about a tenth smaller.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 2);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A frame's pixels are 5 wide by 6 tall on the monitor (320x200 at 4:3):
  // viewers that read pHYs show it so.
  if (width == FrameWidth && height == FrameHeight) png_set_pHYs(png, info, 6, 5, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, rgb + size_t(y) * size_t(width) * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (sink.outOfMemory) throw std::runtime_error("out of memory encoding a PNG");
}

std::vector<uint8_t> EncodePngRgb(int width, int height, const uint8_t* rgb) {
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(width) * size_t(height) * 3 / 8 + 1024);
  PngEncoder().Encode(width, height, rgb, bytes);
  return bytes;
}

void WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb) {
  const std::vector<uint8_t> png = EncodePngRgb(width, height, rgb);
  WriteFileWhole(path, png.data(), png.size());
}

RgbImage ReadPngRgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error("cannot read " + path);
  image.format = PNG_FORMAT_RGB;
  RgbImage out;
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    throw std::runtime_error("cannot read " + path);
  }
  return out;
}

}  // namespace host
