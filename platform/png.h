// Writing the display's picture, or a picture of true colours, as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace tovik {

// The picture through the palette registers, scaled by a whole number; the
// 80 x 25 text mode is written at twice its height to keep its proportions.
bool WritePng(const Display& display, const std::string& path, int scale, std::string* error);

// A picture of 0xAARRGGBB pixels, row by row from the top, with its alpha.
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb,
                  std::string* error);

}  // namespace tovik
