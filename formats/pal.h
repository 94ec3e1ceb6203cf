// The palette file: 256 entries of red, green and blue, one byte each, and
// nothing else; its length is its only mark.
#pragma once

#include <string>

#include "formats/format_result.h"
#include "model/tables.h"

namespace tovik {

inline constexpr size_t kPalFileSize = 768;

// Every byte is kept as it is, 0..255 (the display keeps its low 6 bits).
FormatResult<Palette> DecodePal(ByteSpan bytes);
// Refuses a component outside 0..255 rather than writing another value.
FormatResult<std::string> EncodePal(const Palette& pal);

}  // namespace tovik
