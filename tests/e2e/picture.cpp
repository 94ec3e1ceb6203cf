/*
 * Reads PNG files or PNG bytes into plain pixel arrays through libpng's simplified API, writes
 * them back, and does the arithmetic for placing and comparing pictures. Both readers only begin
 * the reading in their own way and share one finishing step. The functions keep no state between
 * calls, and a failed reading gives no picture but puts libpng's message in `*error`.
 */
#include "tests/e2e/picture.h"

#include <png.h>

#include <algorithm>

namespace tovik::e2e {

namespace {

// The rest of a reading that `image` has begun, into 0xRRGGBB pixels.
std::optional<Picture> FinishReading(png_image& image, std::string* error) {
  // The format must be set before the buffer is sized: PNG_IMAGE_SIZE computes from it, here three
  // bytes a pixel. The row stride of 0 below means rows without padding, so pixel i starts at byte
  // 3 * i.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    *error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    p.pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  }
  return p;
}

}  // namespace

std::optional<Picture> ReadPng(const std::string& path, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    *error = image.message;
    return std::nullopt;
  }
  return FinishReading(image, error);
}

std::optional<Picture> DecodePicturePng(const std::string& png, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
    *error = image.message;
    return std::nullopt;
  }
  return FinishReading(image, error);
}

bool WritePicturePng(const Picture& picture, const std::string& path) {
  std::vector<uint8_t> rgb(picture.pixels.size() * 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    // Each cast keeps the low byte only: 0x123456 gives 0x12, 0x34, 0x56.
    rgb[3 * i] = static_cast<uint8_t>(picture.pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(picture.pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(picture.pixels[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

Placement PlaceInWindow(int window_width, int window_height, int content_width,
                        int content_height) {
  Placement p;
  // A 1366 x 768 window with 320 x 200 content gives min(4, 3) = 3, so x = 203 and y = 84. In a
  // window smaller than the content the division gives 0; the scale stays 1 and the offsets turn
  // negative.
  p.scale = std::max(1, std::min(window_width / content_width, window_height / content_height));
  p.x = (window_width - content_width * p.scale) / 2;
  p.y = (window_height - content_height * p.scale) / 2;
  return p;
}

Picture PadToWindow(const Picture& picture, int window_width, int window_height) {
  Picture out;
  out.width = window_width;
  out.height = window_height;
  out.pixels.assign(static_cast<size_t>(window_width) * window_height, 0);
  const int x0 = (window_width - picture.width) / 2;
  const int y0 = (window_height - picture.height) / 2;
  for (int y = 0; y < picture.height; ++y) {
    const int wy = y0 + y;
    // A picture larger than the window has a negative offset; what falls outside is cut off.
    if (wy < 0 || wy >= window_height) continue;
    for (int x = 0; x < picture.width; ++x) {
      const int wx = x0 + x;
      if (wx < 0 || wx >= window_width) continue;
      out.pixels[static_cast<size_t>(wy) * window_width + wx] = picture.At(x, y);
    }
  }
  return out;
}

int CountDifferences(const Picture& actual, const Picture& expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    // The larger area, so that an empty picture against a 64 x 64 one counts 4096, not 0, which
    // WaitForPicture would take for a match.
    return std::max(actual.width * actual.height, expected.width * expected.height);
  }
  int n = 0;
  for (size_t i = 0; i < actual.pixels.size(); ++i) n += actual.pixels[i] != expected.pixels[i];
  return n;
}

Picture DifferencePicture(const Picture& actual, const Picture& expected) {
  Picture out = expected;
  const bool same_size = actual.width == expected.width && actual.height == expected.height;
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const uint32_t e = expected.pixels[i];
    // With unequal sizes `actual` is not indexed at all, and the whole result is red.
    const bool differs = !same_size || actual.pixels[i] != e;
    // Dimmed to a quarter so that the red marks stand out on any colour.
    const uint32_t dim = ((e >> 2) & 0x3f3f3f);
    // The mask drops bits shifted in from the neighbouring channel: 0xff8040 becomes 0x3f2010.
    out.pixels[i] = differs ? 0xff0000 : dim;
  }
  return out;
}

}  // namespace tovik::e2e
