// The palette of a true-colour picture, for IMPORT PAL of a picture that
// has no palette of its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/format_result.h"
#include "formats/png_image.h"

namespace tovik {

// Palette entries as the PAL table holds them: red, green, blue 0..63.
using PaletteEntries = std::vector<std::array<int16_t, 3>>;

// The colours of the opaque pixels (alpha kOpaqueFrom and up), rounded to
// the display's 6-bit levels: all of them, in the order they first appear,
// when there are 256 or fewer; otherwise the 256 that libimagequant chooses
// to stand for them. A picture without an opaque pixel has no colours.
FormatResult<PaletteEntries> PaletteOfPicture(std::span<const Rgba8> pixels);
// The same, letting the pixels go once they are counted, so that a large
// picture's pixels and libimagequant's histogram are not held at once.
FormatResult<PaletteEntries> PaletteOfPicture(std::vector<Rgba8>&& pixels);

}  // namespace tovik
