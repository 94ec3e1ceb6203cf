/*
 * Turns a GIMP text palette into 8-bit colours and back. The decoder checks the mark line first,
 * then sorts each later line into blank or comment, header line, or colour row. The first refusal
 * ends the read, so no partial palette comes back beside an error.
 */
#include "formats/gpl.h"

#include <algorithm>
#include <cstdio>

#include "formats/text_lines.h"

namespace tovik {

namespace {

bool StartsWithWord(std::string_view line, std::string_view word) {
  return line.size() >= word.size() && line.substr(0, word.size()) == word;
}

}  // namespace

bool HasGplMark(ByteSpan bytes) { return FirstLineIs(bytes, kGplMark); }

FormatResult<Rgb8Palette> DecodeGpl(ByteSpan bytes) {
  TextLineReader lines(bytes);
  std::string_view line;
  if (!lines.Next(&line) || TrimSpace(line) != kGplMark) {
    return {{}, FormatError{FormatFault::NotPalette, 0, "line 1 is not GIMP Palette"}};
  }
  Rgb8Palette colours;
  while (lines.Next(&line)) {
    line = TrimSpace(line);
    const size_t number = lines.number();
    if (line.empty() || line.front() == '#') continue;
    // Header lines pass only while no colour has been read; a "Name:" line after the first row
    // must parse as a colour and is refused.
    if (colours.empty() && (StartsWithWord(line, "Name:") || StartsWithWord(line, "Columns:"))) {
      continue;
    }
    Rgb8 c;
    std::string_view rest;
    if (!ReadColourRow(line, &c, &rest)) {
      return {
          {},
          FormatError{FormatFault::BadLine, number, LineLabel(number) + "not 3 numbers 0..255"}};
    }
    if (auto refused = AddLineColour(colours, c, number)) return {{}, std::move(refused)};
  }
  return ColoursOfText(std::move(colours));
}

std::string EncodeGpl(const Rgb8Palette& colours, std::string_view name) {
  std::string text = "GIMP Palette\nName: " + std::string(name) + "\nColumns: 16\n#\n";
  for (size_t i = 0; i < colours.size(); ++i) {
    // 19 fixed characters with the ending null, plus at most 20 digits of a 64-bit index, make 39.
    char row[40];
    std::snprintf(row, sizeof row, "%3d %3d %3d\tPAL(%zu)\n", colours[i].r, colours[i].g,
                  colours[i].b, i);
    text += row;
  }
  return text;
}

}  // namespace tovik
