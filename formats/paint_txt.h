// The text palette of Paint.NET (.TXT): comment lines starting with ';' and
// one colour a line as eight hexadecimal digits AARRGGBB, alpha first.
#pragma once

#include <string>

#include "formats/format_result.h"
#include "formats/rgb8.h"
#include "formats/text_lines.h"

namespace tovik {

// Either case; blanks and tabs at a line's ends, blank lines, comment lines
// and any line ending are passed over. The alpha is no part of a palette:
// an entry of any alpha, a transparent one too, is its colour, so that
// every entry keeps its place.
inline constexpr HexLineForm kPaintTxtForm{8, false, ';', "AARRGGBB"};

// Whether the text's first line that is neither blank nor a comment is a
// colour: a text file of anything else is no palette.
bool LooksLikePaintTxt(ByteSpan bytes);

// Reads 1..256 colours; a refusal names the line.
FormatResult<Rgb8Palette> DecodePaintTxt(ByteSpan bytes);

// A two-line ';' header, then one opaque colour a line in upper case
// ("FFFF8007"), each line ended by CR LF.
std::string EncodePaintTxt(const Rgb8Palette& colours);

}  // namespace tovik
