// Pictures as a person sees them: 0xRRGGBB pixels, read from and written to
// PNG files, placed in a window as the window places them, and compared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovik::e2e {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Picture&) const = default;
};

std::optional<Picture> ReadPng(const std::string& path, std::string* error);
// The same from the bytes of a PNG file.
std::optional<Picture> DecodePicturePng(const std::string& png, std::string* error);
bool WritePicturePng(const Picture& picture, const std::string& path);

// Where a picture of `content` size stands in a window of `window` size: the
// largest whole-number scale that fits (at least 1), centred, black around.
// Worked out here from what a user sees, not taken from the window's code.
struct Placement {
  int scale = 1;
  int x = 0;
  int y = 0;
};
Placement PlaceInWindow(int window_width, int window_height, int content_width, int content_height);

// `picture` (already at its scale) on a black window of the given size, at
// the centre.
Picture PadToWindow(const Picture& picture, int window_width, int window_height);

// The number of pixels that differ (every pixel when the sizes differ), and
// a picture of the differences: differing pixels red over a dimmed copy of
// `expected`.
int CountDifferences(const Picture& actual, const Picture& expected);
Picture DifferencePicture(const Picture& actual, const Picture& expected);

}  // namespace tovik::e2e
