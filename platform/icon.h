// The program's icon, drawn by code at any size: a dark rounded square that
// holds a small colour map, columns of hues that darken toward black from
// the top down, as the editor's colour map does over its light levels. The
// build writes it at the sizes of the desktop's icon theme; the window sets
// it as its own icon.
#pragma once

#include <cstdint>
#include <vector>

namespace tovik {

// The sizes of the icon theme, in pixels.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// A square of `size` x `size` pixels as 0xAARRGGBB, row by row from the top;
// the corners are transparent. `size` is at least 8.
std::vector<uint32_t> DrawIcon(int size);

}  // namespace tovik
