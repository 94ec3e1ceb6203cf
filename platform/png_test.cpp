/*
 * Encodes displays and true-colour pixels to PNG bytes in memory, decodes them with libpng and
 * compares the result with the expected colours. The display tests go through WriteAndReadBack,
 * which joins EncodePng and ReadPng. The alpha test decodes by itself, because ReadPng asks for
 * RGB and would lose the fourth channel. Refusals are judged by the return value and by what is
 * left in the output string.
 */
#include "platform/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace tovik {
namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * 3 per row
  std::array<uint8_t, 3> At(int x, int y) const {
    // No bounds check: the caller keeps x and y inside the picture. In one 320 wide, At(1, 2)
    // starts at byte (2 * 320 + 1) * 3 = 1923.
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Reads a PNG back through libpng's own reader, as RGB.
bool ReadPng(const std::string& png, Picture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
  // Set after the header is read and before the buffer is sized, since PNG_IMAGE_SIZE depends on
  // the format: 320 x 200 in RGB takes 192000 bytes.
  image.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgb.assign(PNG_IMAGE_SIZE(image), 0);
  const bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

std::array<uint8_t, 3> Expanded(const Display& d, int index) {
  const Rgb6& c = d.Palette()[index];
  return {Display::Expand6(c.r), Display::Expand6(c.g), Display::Expand6(c.b)};
}

// Encodes the picture and reads it back.
Picture WriteAndReadBack(const Display& d, const std::string& name, int scale) {
  std::string png;
  std::string error;
  Picture pic;
  // A gtest ASSERT cannot be used in a function that returns a value, so a failure goes on with an
  // empty picture; the tests stop at their own size checks before calling At.
  EXPECT_TRUE(EncodePng(d, scale, &png, &error)) << error;
  EXPECT_TRUE(ReadPng(png, &pic)) << name;
  return pic;
}

TEST(EncodePng, GraphicsPictureThroughThePaletteRegisters) {
  Display d;
  for (int x = 0; x < 256; ++x) d.DrawLine(x, 0, x, 9, x);  // every colour once
  // Changed after column 200 was drawn, so that column must show the new colour too.
  d.SetPaletteEntry(200, 63, 32, 1);
  d.SetPixel(319, 199, 200);
  const Picture pic = WriteAndReadBack(d, "graphics.png", 1);
  ASSERT_EQ(pic.width, 320);
  ASSERT_EQ(pic.height, 200);
  for (int x = 0; x < 256; ++x) EXPECT_EQ(pic.At(x, 5), Expanded(d, x)) << x;
  // Six bits widen to the full eight: 63 gives 255 and 32 gives 130, where a plain times four
  // would give 252 and 128.
  EXPECT_EQ(pic.At(319, 199), (std::array<uint8_t, 3>{255, 130, 4}));
  EXPECT_EQ(pic.At(300, 100), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST(EncodePng, ScalesByAWholeNumber) {
  Display d;
  d.SetPixel(1, 2, 15);
  const Picture pic = WriteAndReadBack(d, "scaled.png", 3);
  ASSERT_EQ(pic.width, 960);
  ASSERT_EQ(pic.height, 600);
  const std::array<uint8_t, 3> white{255, 255, 255};
  // At scale 3 the pixel (1, 2) covers columns 3 to 5 and rows 6 to 8. The four checks after the
  // loop look just outside each edge.
  for (int y = 6; y < 9; ++y) {
    for (int x = 3; x < 6; ++x) EXPECT_EQ(pic.At(x, y), white) << x << "," << y;
  }
  EXPECT_NE(pic.At(2, 6), white);
  EXPECT_NE(pic.At(6, 6), white);
  EXPECT_NE(pic.At(3, 5), white);
  EXPECT_NE(pic.At(3, 9), white);
}

TEST(EncodePng, TextModeIsWrittenAtTwiceItsHeight) {
  Display d;
  d.SetTextMode();
  d.SetPixel(639, 0, 7);
  const Picture pic = WriteAndReadBack(d, "text.png", 1);
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 400);
  EXPECT_EQ(pic.At(639, 0), Expanded(d, 7));
  EXPECT_EQ(pic.At(639, 1), Expanded(d, 7));
  // Display row 0 fills rows 0 and 1 of the file, so row 2 is already display row 1, which was
  // left at index 0.
  EXPECT_EQ(pic.At(639, 2), Expanded(d, 0));
}

TEST(EncodePng, RefusesWhatItCannotWrite) {
  Display d;
  std::string error;
  std::string png = "as it was";
  EXPECT_FALSE(EncodePng(d, 0, &png, &error));
  EXPECT_NE(error.find("scale"), std::string::npos) << error;
  EXPECT_FALSE(EncodePng(d, 17, &png, &error));
  EXPECT_EQ(png, "as it was");
  // A file that cannot be written is the program's to report
  // (BatchTest.AScreenshotIsWrittenAsASaveIs).
}

TEST(EncodeRgbaPng, KeepsTheAlphaAndRefusesAWrongSize) {
  std::string png;
  std::string error;
  // Three pixels where 2 x 2 needs four.
  EXPECT_FALSE(EncodeRgbaPng(2, 2, {0, 0, 0}, &png, &error));
  EXPECT_TRUE(png.empty());
  ASSERT_TRUE(EncodeRgbaPng(2, 1, {0x80ff0000u, 0xff00ff00u}, &png, &error)) << error;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
  EXPECT_EQ(rgba, (std::vector<uint8_t>{255, 0, 0, 0x80, 0, 255, 0, 255}));
}

}  // namespace
}  // namespace tovik
