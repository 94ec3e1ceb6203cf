// The display's picture, or a picture of true colours, as the bytes of a PNG
// file. The platform writes no file: the program puts the bytes into one
// through the file layer, as it writes every other file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace tovik {

// The picture through the palette registers, scaled by a whole number; the
// 80 x 25 text mode is encoded at twice its height to keep its proportions.
// False, with `error` saying why and `png` as it was, when it cannot be.
bool EncodePng(const Display& display, int scale, std::string* png, std::string* error);

// A picture of 0xAARRGGBB pixels, row by row from the top, with its alpha.
bool EncodeRgbaPng(int width, int height, const std::vector<uint32_t>& argb, std::string* png,
                   std::string* error);

}  // namespace tovik
