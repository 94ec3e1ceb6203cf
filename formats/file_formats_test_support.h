// A file's content for each row of the format table, for the tests that walk
// the table.
#pragma once

#include <string>

#include "formats/file_formats.h"

namespace tovik::test {

// What a file of `f` holds, made from what the row says of itself: a
// palette's 256 colours, a colour map's entries, or a picture of 7 x 5
// cells (with a palette when the format keeps one). Every colour level
// turns up, every byte value in the colour map, and no two neighbours are
// alike.
inline FileContent SampleFor(const FileFormat& f) {
  FileContent c;
  if (f.palette) {
    for (int i = 0; i < kPalEntries; ++i) {
      c.palette.push_back({static_cast<int16_t>(i % 64), static_cast<int16_t>(63 - i / 4),
                           static_cast<int16_t>(i * 7 % 64)});
    }
  }
  if (f.kind == FileKind::ColourMap) {
    for (int i = 0; i < kCmpFileEntries; ++i) c.cells.push_back(static_cast<uint8_t>(i * 37 + 11));
  } else if (f.kind == FileKind::Bitmap) {
    c.width = 7;
    c.height = 5;
    for (uint32_t i = 0; i < c.width * c.height; ++i)
      c.cells.push_back(static_cast<uint8_t>(i * 53 + 1));
  }
  return c;
}

// `text` in lower case, as a name may carry its ending.
inline std::string Lower(std::string text) {
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

}  // namespace tovik::test
