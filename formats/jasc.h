// The JASC palette of Paint Shop Pro: "JASC-PAL", the version "0100", the
// number of colours, then one line "R G B" a colour, 8 bits a channel, each
// line ended by CR LF.
#pragma once

#include <string>
#include <string_view>

#include "formats/format_result.h"
#include "formats/rgb8.h"

namespace tovik {

// Whether the text's first line, blanks at its ends aside, is JASC's mark.
inline constexpr std::string_view kJascMark = "JASC-PAL";
bool HasJascMark(ByteSpan bytes);

// Reads 1..256 colours: exactly as many colour lines as the count says,
// with nothing but blank lines after them. A refusal names the line.
FormatResult<Rgb8Palette> DecodeJasc(ByteSpan bytes);

std::string EncodeJasc(const Rgb8Palette& colours);

}  // namespace tovik
