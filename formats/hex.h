// The plain list of colours palette sites hand out (.HEX): one colour a
// line as six hexadecimal digits RRGGBB, 8 bits a channel.
#pragma once

#include <string>

#include "formats/format_result.h"
#include "formats/rgb8.h"
#include "formats/text_lines.h"

namespace tovik {

// Either case; a '#' may stand before the digits; blanks and tabs at a
// line's ends, blank lines and any line ending are passed over. Any other
// line (a comment, a name, a colour of 3 or 8 digits) is refused.
inline constexpr HexLineForm kHexForm{6, true, '\0', "RRGGBB"};

// Whether the text's first line that is not blank is a colour.
bool LooksLikeHex(ByteSpan bytes);

// Reads 1..256 colours; a refusal names the line.
FormatResult<Rgb8Palette> DecodeHex(ByteSpan bytes);

// One colour a line in lower case ("ff8007"), each line ended by LF.
std::string EncodeHex(const Rgb8Palette& colours);

}  // namespace tovik
