// The colour-map file: the 32 light levels of 256 entries and then the HL
// row, one byte per entry in table order; its length is its only mark.
#pragma once

#include <string>

#include "formats/format_result.h"
#include "model/tables.h"

namespace tovik {

inline constexpr size_t kCmpFileSize = 8320;

// File offset and table index are the same number.
FormatResult<CmpFileTable> DecodeCmp(ByteSpan bytes);
// Writes entries 0..8319 (the spare entry is no part of the file); refuses
// an entry outside 0..255.
FormatResult<std::string> EncodeCmp(const ColourMap& cmp);

}  // namespace tovik
