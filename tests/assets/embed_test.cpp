// The blobs in the program image: the generated files, in one read-only
// image, laid out as the intro addresses them; and their export.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "assets/assets.h"
#include "tests/assets/asset_files.h"
#include "tests/support/program.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return {p, p + n}; }

std::vector<uint8_t> Generated(const char* name) { return ReadBytes(std::string(ASSET_DIR) + "/" + name); }

fs::path TempDir(const char* name) { return testsupport::ScratchPath(name); }

testsupport::ProgramRun RunIntro(const std::string& args) {
  return testsupport::RunProgram(std::string(INTRO_EXE) + " " + args + " >/dev/null");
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

TEST(Embedded, ExportWritesEveryBlob) {
  const fs::path dir = TempDir("export-test") / "nested";
  std::string error;
  ASSERT_TRUE(ExportAssets(dir.string(), error)) << error;
  EXPECT_EQ(ReadBytes((dir / "module.mod").string()), Bytes(ModuleImage, ModuleImageSize));
  EXPECT_EQ(ReadBytes((dir / "picture1.rix").string()), Bytes(RixPicture1, RixPictureSize));
  EXPECT_EQ(ReadBytes((dir / "picture2.rix").string()), Bytes(RixPicture2, RixPictureSize));
  EXPECT_EQ(ReadBytes((dir / "font.bin").string()), Bytes(Font8x8Image, FontImageSize));
  fs::remove_all(dir.parent_path());
}

TEST(Embedded, ExportIntoAFileFails) {
  const fs::path file = TempDir("export-fail");
  { std::ofstream(file.string()) << "x"; }
  std::string error;
  EXPECT_FALSE(ExportAssets(file.string(), error));
  EXPECT_EQ(error, "cannot write " + (file / "module.mod").string());
  fs::remove(file);
}

TEST(Embedded, IntroExportsAndRoundTrips) {
  const fs::path dir = TempDir("intro-export");
  const testsupport::ProgramRun ok = RunIntro("--export-assets " + dir.string());
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  for (const char* name : {"module.mod", "picture1.rix", "picture2.rix", "font.bin"})
    EXPECT_EQ(ReadBytes((dir / name).string()), Generated(name)) << name;
  fs::remove_all(dir);

  const fs::path file = TempDir("intro-export-fail");
  { std::ofstream(file.string()) << "x"; }
  const testsupport::ProgramRun bad = RunIntro("--export-assets " + file.string());
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err, "intro: cannot write " + (file / "module.mod").string() + "\n");
  fs::remove(file);
}
