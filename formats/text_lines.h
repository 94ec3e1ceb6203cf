// The small pieces the text palettes are read with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/format_result.h"
#include "formats/rgb8.h"

namespace tovik {

// The lines of a text one by one: "\n", "\r\n" and a lone "\r" each end
// one, and a UTF-8 byte order mark before the first is dropped. A last line
// without an ending counts; an ending at the very end starts no empty line.
// The lines are read where they stand, so a text of millions of empty
// lines costs no memory.
class TextLineReader {
 public:
  explicit TextLineReader(ByteSpan bytes);
  // The next line, false after the last.
  bool Next(std::string_view* line);
  // The number of the line Next gave last, from 1.
  size_t number() const { return number_; }

 private:
  std::string_view rest_;
  size_t number_ = 0;
};

// Whether the first line of a text, blanks at its ends aside, is `mark`.
bool FirstLineIs(ByteSpan bytes, std::string_view mark);

// Blanks and tabs removed at both ends.
std::string_view TrimSpace(std::string_view text);

// Three whole numbers 0..255 at the start of `line` (blanks and tabs before
// and between them), for red, green and blue. `rest` gets what follows the
// third, which must be the end of the line or start with a blank or tab.
bool ReadColourRow(std::string_view line, Rgb8* colour, std::string_view* rest);

// The value of `digits` when it is exactly `count` hexadecimal digits (either
// case, nothing else), count 1..8.
bool ReadHexDigits(std::string_view digits, size_t count, uint32_t* value);

// The first line of a text that is neither blank nor, when `comment` is not
// NUL, a comment starting with it, trimmed; empty when there is none.
std::string_view FirstContentLine(ByteSpan bytes, char comment);

// A text palette of one hexadecimal colour a line, the colour in its last
// six digits: blanks and tabs at a line's ends and blank lines are passed
// over, and so are comment lines when the form has a comment mark.
struct HexLineForm {
  size_t digits;      // 6 (RRGGBB) or 8 (AARRGGBB)
  bool hash_allowed;  // a '#' may stand before the digits
  char comment;       // the mark a comment line starts with, or NUL
  const char* shape;  // the line's shape in the messages: "RRGGBB"
};
// Reads 1..256 colours; a refusal names the line.
FormatResult<Rgb8Palette> ReadHexLines(ByteSpan bytes, const HexLineForm& form);
// Whether `line` (trimmed) is one colour of the form.
bool IsHexLine(std::string_view line, const HexLineForm& form);

// Adds the colour of line `number` to `colours`; the refusal of a 257th.
std::optional<FormatError> AddLineColour(Rgb8Palette& colours, Rgb8 colour, size_t number);
// The colours read, or the refusal of none.
FormatResult<Rgb8Palette> ColoursOfText(Rgb8Palette colours);

// The colours one line each, `row` a printf pattern of the three channels.
std::string HexLines(const Rgb8Palette& colours, const char* row);

// "line N: " for the messages of a text palette.
std::string LineLabel(size_t number);

}  // namespace tovik
