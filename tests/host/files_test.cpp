#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "host/capture/export_assets.h"
#include "host/png/png_file.h"
#include "host/picture/frame.h"
#include "host/daybreak/trace.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/vga.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// The chunks of a PNG file in order, walked by their lengths.
std::vector<Chunk> PngChunks(const std::vector<uint8_t>& png) {
  std::vector<Chunk> chunks;
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = Be32(png, at);
    if (at + 12 + length > png.size()) break;
    chunks.push_back({std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8),
                      std::vector<uint8_t>(png.begin() + long(at) + 8, png.begin() + long(at + 8 + length))});
    at += 12 + length;
  }
  return chunks;
}

}  // namespace

TEST(Frame, DacComponentsExpandToFullRange) {
  EXPECT_EQ(host::Expand6(0), 0);
  EXPECT_EQ(host::Expand6(63), 255);
  EXPECT_EQ(host::Expand6(31), 125);
  machine::Palette dac{};
  dac[3 * 7] = 63, dac[3 * 7 + 1] = 32, dac[3 * 7 + 2] = 1;
  std::vector<uint8_t> pixels(64000, 0), rgb(64000 * 3);
  pixels[320 * 199 + 319] = 7;
  host::FrameToRgb24(pixels.data(), dac, rgb.data());
  EXPECT_EQ(rgb[(64000 - 1) * 3 + 0], 255);
  EXPECT_EQ(rgb[(64000 - 1) * 3 + 1], 130);
  EXPECT_EQ(rgb[(64000 - 1) * 3 + 2], 4);
  EXPECT_EQ(rgb[0], 0);
  std::vector<uint32_t> argb(64000);
  host::FrameToArgb32(pixels.data(), dac, argb.data());
  EXPECT_EQ(argb[63999], 0xFFFF8204u);
}

TEST(Png, WrittenFramesReadBack) {
  const testsupport::ScratchDir dir;
  std::vector<uint8_t> rgb(320 * 200 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
  const std::string path = (dir / "a.png").string();
  host::WritePngRgb(path, 320, 200, rgb.data());
  EXPECT_FALSE(fs::exists(path + ".part"));
  const auto back = host::ReadPngRgb(path);
  EXPECT_EQ(back.width, 320);
  EXPECT_EQ(back.height, 200);
  EXPECT_EQ(back.rgb, rgb);
  EXPECT_THROW(host::WritePngRgb((dir / "no" / "such.png").string(), 320, 200, rgb.data()), std::runtime_error);
}

// A frame says its pixels are 5 wide by 6 tall (6 and 5 pixels per unit,
// unit unknown), before the image data as PNG requires; a picture of
// another size says nothing of its pixels.
TEST(Png, FramesCarryTheirPixelAspect) {
  struct Case {
    int width, height;
    bool aspect;
  };
  for (const Case c : {Case{320, 200, true}, Case{200, 320, false}, Case{640, 400, false}}) {
    const std::vector<uint8_t> rgb(size_t(c.width) * size_t(c.height) * 3, 0x55);
    const auto chunks = PngChunks(host::EncodePngRgb(c.width, c.height, rgb.data()));
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.back().type, "IEND") << c.width << "x" << c.height << ": the walk reached the end";
    const auto phys = std::find_if(chunks.begin(), chunks.end(), [](const Chunk& k) { return k.type == "pHYs"; });
    if (!c.aspect) {
      EXPECT_EQ(phys, chunks.end()) << c.width << "x" << c.height;
      continue;
    }
    ASSERT_NE(phys, chunks.end());
    const auto data = std::find_if(chunks.begin(), chunks.end(), [](const Chunk& k) { return k.type == "IDAT"; });
    EXPECT_LT(phys - chunks.begin(), data - chunks.begin()) << "pHYs comes before the image data";
    ASSERT_EQ(phys->data.size(), 9u);
    EXPECT_EQ(Be32(phys->data, 0), 6u) << "pixels per unit across";
    EXPECT_EQ(Be32(phys->data, 4), 5u) << "pixels per unit down";
    EXPECT_EQ(phys->data[8], 0) << "unit unknown";
  }
}

TEST(Png, CaptureNamesFramesByRetraceNumber) {
  EXPECT_EQ(host::FrameFileName(0), "frame-000000.png");
  EXPECT_EQ(host::FrameFileName(4242), "frame-004242.png");
}

// The artwork is exported whole into a folder made as needed; a failure
// names the file and the system's reason, and leaves no partial file.
TEST(Export, WritesEveryBlobOrSaysWhyNot) {
  const testsupport::ScratchDir dir;
  host::ExportAssets((dir / "nested").string());
  const std::pair<const char*, std::vector<uint8_t>> blobs[] = {
      {"module.mod", {ModuleImage, ModuleImage + ModuleImageSize}},
      {"picture1.rix", {RixPicture1, RixPicture1 + RixPictureSize}},
      {"picture2.rix", {RixPicture2, RixPicture2 + RixPictureSize}},
      {"font.bin", {Font8x8Image, Font8x8Image + FontImageSize}}};
  for (const auto& [name, bytes] : blobs)
    EXPECT_EQ(testsupport::ReadBytes((dir / "nested" / name).string()), bytes) << name;

  std::ofstream(dir / "file") << "x";
  try {
    host::ExportAssets((dir / "file").string());
    ADD_FAILURE() << "exported into a file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + (dir / "file" / "module.mod").string() + ": Not a directory");
  }
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}


TEST(Trace, LinesCarryTimeRetraceTickPositionAndEvent) {
  machine::ResetMachine();
  std::FILE* f = std::tmpfile();
  host::TraceWriter trace(f, true, [] { return host::SongPosition{4, 10}; });
  machine::SetMonitor(&trace);
  machine::TraceEvent("start");
  machine::AdvanceTo(machine::RetraceEnd(4));   // 5 frames, and the BIOS tick at 54.9 ms
  machine::TraceEvent("request 5:23");
  machine::SetMonitor(nullptr);
  std::rewind(f);
  std::vector<std::string> lines;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f)) lines.emplace_back(buf);
  std::fclose(f);
  const std::vector<std::string> want = {
      "0.000 0 0 4:10 start\n", "0.014 0 0 4:10 frame\n", "0.029 1 0 4:10 frame\n",
      "0.043 2 0 4:10 frame\n",         "0.055 3 1 4:10 tick\n",  "0.057 3 1 4:10 frame\n",
      "0.071 4 1 4:10 frame\n",         "0.071 5 1 4:10 request 5:23\n"};
  EXPECT_EQ(lines, want);
}
