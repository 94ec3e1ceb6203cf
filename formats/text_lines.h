// The small pieces the text palettes are read with.
#pragma once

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

// "line N: " for the messages of a text palette.
std::string LineLabel(size_t number);

}  // namespace tovik
