/*
 * Reads and writes the JASC text palette, whose third line declares how many colours follow. The
 * decoder takes mark, version and count in that order, then holds the rows to the count: a surplus
 * row and an early end are both refused. The encoder writes the count from the palette's own size,
 * so the two agree.
 */
#include "formats/jasc.h"

#include <algorithm>
#include <string_view>

#include "formats/text_lines.h"

namespace tovik {

namespace {

constexpr std::string_view kJascVersion = "0100";

// Puts the line number both in the error's offset and at the front of its message.
FormatResult<Rgb8Palette> Refused(FormatFault fault, size_t line, const std::string& what) {
  return {{}, FormatError{fault, line, LineLabel(line) + what}};
}

}  // namespace

bool HasJascMark(ByteSpan bytes) { return FirstLineIs(bytes, kJascMark); }

FormatResult<Rgb8Palette> DecodeJasc(ByteSpan bytes) {
  TextLineReader lines(bytes);
  std::string_view line;
  if (!lines.Next(&line) || TrimSpace(line) != kJascMark) {
    return {{}, FormatError{FormatFault::NotPalette, 0, "line 1 is not JASC-PAL"}};
  }
  if (!lines.Next(&line) || TrimSpace(line) != kJascVersion) {
    return Refused(FormatFault::BadLine, 2, "version is not 0100");
  }
  // A file that ends after the version gives empty text here and is refused like a blank count
  // line.
  const std::string_view count_text = lines.Next(&line) ? TrimSpace(line) : "";
  size_t count = 0;
  // Six digits at most keep the sum below 1000000, so it cannot overflow: "257" is refused as too
  // many colours, "1000000" as no count.
  bool digits = !count_text.empty() && count_text.size() <= 6;
  for (const char c : count_text) {
    digits = digits && c >= '0' && c <= '9';
    if (digits) count = count * 10 + static_cast<size_t>(c - '0');
  }
  if (!digits || count == 0) return Refused(FormatFault::BadLine, 3, "no count 1..256");
  if (count > 256) {
    return Refused(FormatFault::TooManyColours, 3, std::to_string(count) + " colours, over 256");
  }
  Rgb8Palette colours;
  while (lines.Next(&line)) {
    line = TrimSpace(line);
    if (colours.size() == count) {
      if (!line.empty()) {
        return Refused(FormatFault::BadLine, lines.number(),
                       "more than " + std::to_string(count) + " colours");
      }
      continue;
    }
    Rgb8 c;
    std::string_view rest;
    // Unlike a GIMP row, nothing but blanks may follow the numbers.
    if (!ReadColourRow(line, &c, &rest) || !TrimSpace(rest).empty()) {
      return Refused(FormatFault::BadLine, lines.number(), "not 3 numbers 0..255");
    }
    colours.push_back(c);
  }
  if (colours.size() < count) {
    return {{},
            FormatError{FormatFault::BadLine, lines.number(),
                        "ends after " + std::to_string(colours.size()) + " of " +
                            std::to_string(count) + " colours"}};
  }
  return {std::move(colours), {}};
}

std::string EncodeJasc(const Rgb8Palette& colours) {
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n";
  for (const Rgb8& c : colours) {
    text += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\r\n";
  }
  return text;
}

}  // namespace tovik
