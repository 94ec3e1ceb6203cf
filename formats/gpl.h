// GIMP's palette: a text file of "GIMP Palette", a name, a column count and
// one row a colour ("  0 128 255<tab>name"), 8 bits a channel.
#pragma once

#include <string>
#include <string_view>

#include "formats/format_result.h"
#include "formats/rgb8.h"

namespace tovik {

// Whether the text's first line, blanks at its ends aside, is GIMP's mark.
inline constexpr std::string_view kGplMark = "GIMP Palette";
bool HasGplMark(ByteSpan bytes);

// Reads 1..256 colours. Blank lines, comment lines (#) and the "Name:" and
// "Columns:" lines before the first colour are passed over; any other line
// must be three numbers 0..255, optionally followed by a blank and a name.
// A refusal names the line.
FormatResult<Rgb8Palette> DecodeGpl(ByteSpan bytes);

// The colours under the palette name `name`, in rows of 16, each colour
// named "PAL(N)" after its entry.
std::string EncodeGpl(const Rgb8Palette& colours, std::string_view name);

}  // namespace tovik
