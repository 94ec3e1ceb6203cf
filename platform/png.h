// Writing the display's picture as a PNG file.
#pragma once

#include <string>

#include "platform/display.h"

namespace tovik {

// The picture through the palette registers, scaled by a whole number; the
// 80 x 25 text mode is written at twice its height to keep its proportions.
bool WritePng(const Display& display, const std::string& path, int scale, std::string* error);

}  // namespace tovik
