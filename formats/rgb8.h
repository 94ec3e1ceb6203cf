// Colours as other programs keep them: 8 bits a channel.
#pragma once

#include <cstdint>
#include <vector>

namespace tovik {

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

// A palette of another program: its colours in order, at most 256.
using Rgb8Palette = std::vector<Rgb8>;

}  // namespace tovik
