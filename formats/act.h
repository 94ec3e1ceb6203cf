// Adobe's colour table: 256 colours of red, green and blue, one byte each
// (768 bytes), optionally followed by the number of colours in use and the
// index of a transparent colour, two bytes each, high byte first (772).
#pragma once

#include <string>

#include "formats/format_result.h"
#include "formats/rgb8.h"

namespace tovik {

inline constexpr size_t kActSize = 768;
inline constexpr size_t kActSizeWithCount = 772;

// Reads the colours in use: all 256 of a 768-byte table, as many as the
// count of a 772-byte one says (1..256). The transparent index is no part
// of a palette and is passed over.
FormatResult<Rgb8Palette> DecodeAct(ByteSpan bytes);

// A 768-byte table; colours past the given ones are black.
std::string EncodeAct(const Rgb8Palette& colours);

}  // namespace tovik
