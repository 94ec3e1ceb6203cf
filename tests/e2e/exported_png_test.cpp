// The pictures EXPORT writes, read by a reader that is not ours:
// ImageMagick's `identify -verbose` must see their size, an indexed colour
// type and the palette as the editor's display shows it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"

namespace tovik::e2e {
namespace {

namespace fs = std::filesystem;

class ExportedPng : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tovik-e2e-export-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    for (const char* f : {"secbase.PAL", "secbase.CMP", "SEC_CMP.bm"}) {
      fs::copy_file(fs::path(TOVIK_BINARY_DIR) / "share" / "tovik" / f, fs::path(folder_) / f);
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Runs the statements in a batch run of the program in the folder.
  void Export(const std::vector<std::string>& statements) {
    std::vector<std::string> args = {TOVIK_PROGRAM};
    for (const std::string& s : statements) args.insert(args.end(), {"-e", s});
    const RunResult r = RunProgram(args, {}, 30, folder_);
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // What `identify -verbose` says of a file in the folder.
  std::string Identify(const std::string& name) {
    const RunResult r = RunProgram({"identify", "-verbose", folder_ + "/" + name}, {}, 30);
    EXPECT_EQ(r.status, 0) << "identify: " << r.err;
    return r.out;
  }

  // A palette entry as the display shows it, "(r,g,b) #RRGGBB" as
  // ImageMagick writes a colour.
  std::string ShownColour(int entry) {
    const std::string pal = e2e::ReadWholeFile(folder_ + "/secbase.PAL");
    std::array<int, 3> c{};
    for (int k = 0; k < 3; ++k) {
      const int v = static_cast<unsigned char>(pal[3 * entry + k]) & 63;
      c[k] = (v << 2) | (v >> 4);
    }
    char text[48];
    std::snprintf(text, sizeof text, "(%d,%d,%d) #%02X%02X%02X", c[0], c[1], c[2], c[0], c[1],
                  c[2]);
    return text;
  }
  std::string ColormapLine(int entry) {
    return "\n    " + std::to_string(entry) + ": " + ShownColour(entry);
  }

  void ExpectIndexed(const std::string& info, const std::string& geometry) {
    EXPECT_NE(info.find("Format: PNG"), std::string::npos) << info.substr(0, 400);
    EXPECT_NE(info.find("Geometry: " + geometry + "+0+0"), std::string::npos)
        << info.substr(0, 400);
    EXPECT_NE(info.find("Type: Palette"), std::string::npos);
    EXPECT_NE(info.find("png:IHDR.color_type: 3 (Indexed)"), std::string::npos);
    EXPECT_NE(info.find("png:IHDR.bit_depth: 8"), std::string::npos);
    EXPECT_NE(info.find("Colormap entries: 256"), std::string::npos);
    for (const int entry : {0, 1, 100, 255}) {
      EXPECT_NE(info.find(ColormapLine(entry)), std::string::npos) << "entry " << entry;
    }
  }

  std::string folder_;
};

TEST_F(ExportedPng, EveryExportedPictureIsAnIndexedPngOfThePalette) {
  Export({"EXPORT BM,PICTURE.PNG", "EXPORT BM,LEVEL9.PNG,9", "EXPORT BM,LEVELS.PNG,ALL",
          "EXPORT CMP,MAP.PNG", "EXPORT PAL,SWATCHES.PNG"});
  ExpectIndexed(Identify("PICTURE.PNG"), "64x64");
  ExpectIndexed(Identify("LEVEL9.PNG"), "64x64");
  // Eleven views of 64 columns in a row, three rows, 4-pixel gaps.
  ExpectIndexed(Identify("LEVELS.PNG"), "752x238");
  ExpectIndexed(Identify("MAP.PNG"), "256x32");
  ExpectIndexed(Identify("SWATCHES.PNG"), "256x256");
  // ImageMagick reads the pixels as they are: the swatch of entry 1 is the
  // second one of the top row.
  const RunResult pixel =
      RunProgram({"convert", folder_ + "/SWATCHES.PNG[1x1+17+3]", "txt:-"}, {}, 30);
  const std::string colour = ShownColour(1);
  EXPECT_NE(pixel.out.find(colour.substr(0, colour.find(' '))), std::string::npos) << pixel.out;
}

}  // namespace
}  // namespace tovik::e2e
