// The blobs in the program image: the generated files, in one read-only
// image, laid out as the intro addresses them; and the intro's export of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "assets/assets.h"
#include "tests/assets/asset_files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return {p, p + n}; }

std::vector<uint8_t> Generated(const char* name) { return ReadBytes(std::string(ASSET_DIR) + "/" + name); }

testsupport::Result RunIntro(std::vector<std::string> args) {
  args.insert(args.begin(), DAYBREAK_EXE);
  return testsupport::RunProgram({.argv = args, .out = testsupport::Stream::Null()});
}

}  // namespace

TEST(Embedded, BlobsAreTheGeneratedFiles) {
  EXPECT_EQ(Bytes(RixPicture1, RixPictureSize), Generated("picture1.rix"));
  EXPECT_EQ(Bytes(RixPicture2, RixPictureSize), Generated("picture2.rix"));
  EXPECT_EQ(Bytes(ModuleImage, ModuleImageSize), Generated("module.mod"));
  EXPECT_EQ(Bytes(Font8x8Image, FontImageSize), Generated("font.bin"));
}

TEST(Embedded, FontFollowsTheModuleAndBlocksAreAligned) {
  EXPECT_EQ(Font8x8Image, ModuleImage + 19886);
  EXPECT_EQ(ModuleImageSize, 19886);
  EXPECT_EQ(RixPixelOffset, 778);
  for (const uint8_t* block : {RixPicture1, RixPicture2, ModuleImage})
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  // Pixel (x, y) is byte 778 + 320 y + x of its picture.
  EXPECT_EQ(std::memcmp(RixPicture2, "RIX3", 4), 0);
  EXPECT_EQ(RixPicture2[RixPixelOffset + 320 * 129 + 5], Generated("picture2.rix")[778 + 320 * 129 + 5]);
}

TEST(Embedded, IntroExportsAndRoundTrips) {
  const testsupport::ScratchDir scratch;
  const fs::path dir = scratch / "export";   // made by the export
  const testsupport::Result ok = RunIntro({"--export-assets", dir.string()});
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  for (const char* name : {"module.mod", "picture1.rix", "picture2.rix", "font.bin"})
    EXPECT_EQ(ReadBytes(dir / name), Generated(name)) << name;

  const fs::path file = scratch / "file";
  { std::ofstream(file.string()) << "x"; }
  const testsupport::Result bad = RunIntro({"--export-assets", file.string()});
  EXPECT_EQ(bad.code, 64);
  EXPECT_EQ(bad.err, "daybreak: --export-assets: " + file.string() + " is a file, not a folder\n");
}
