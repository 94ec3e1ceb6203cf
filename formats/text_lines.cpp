/*
 * Reads text palettes as views into the caller's bytes, so those bytes must outlive every line
 * handed out. TextLineReader cuts the text into numbered lines, and the helpers trim a line and
 * turn it into decimal or hexadecimal channels. ReadHexLines ties them together: each content line
 * is parsed, added through AddLineColour, and the whole is passed to ColoursOfText, which refuses
 * an empty palette. The first bad line ends the reading, and the colours read before it are
 * dropped.
 */
#include "formats/text_lines.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

namespace tovik {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipSpace(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return text.substr(i);
}

// A whole number 0..255 of digits only at the start of `text`; `text` moves
// past it.
bool TakeByteNumber(std::string_view& text, uint8_t* value) {
  size_t i = 0;
  int v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i] - '0');
    // Checked after each digit, so v is at most 255 before the next one and 2559 after it: a run
    // of digits of any length cannot overflow. Leading zeros pass, so "007" is 7.
    if (v > 255) return false;
    ++i;
  }
  if (i == 0) return false;
  *value = static_cast<uint8_t>(v);
  text.remove_prefix(i);
  return true;
}

}  // namespace

TextLineReader::TextLineReader(ByteSpan bytes)
    : rest_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {
  if (rest_.starts_with("\xEF\xBB\xBF")) rest_.remove_prefix(3);
}

bool TextLineReader::Next(std::string_view* line) {
  if (rest_.empty()) return false;
  const size_t end = rest_.find_first_of("\r\n");
  ++number_;
  if (end == std::string_view::npos) {
    *line = rest_;
    rest_ = {};
    return true;
  }
  *line = rest_.substr(0, end);
  // A pair counts as one ending only in this order: "a\r\nb" is two lines, while "a\n\rb" is
  // three, the middle one empty.
  const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
  rest_.remove_prefix(end + (crlf ? 2 : 1));
  return true;
}

bool FirstLineIs(ByteSpan bytes, std::string_view mark) {
  // The mark is near the start: a few bytes past it are enough to look at.
  TextLineReader lines(bytes.first(std::min(bytes.size(), mark.size() + 64)));
  std::string_view first;
  return lines.Next(&first) && TrimSpace(first) == mark;
}

std::string_view TrimSpace(std::string_view text) {
  text = SkipSpace(text);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The channels are written as they are read, so after a false return `colour` may hold some of the
// new values; `rest` is set on success only.
bool ReadColourRow(std::string_view line, Rgb8* colour, std::string_view* rest) {
  uint8_t* channels[] = {&colour->r, &colour->g, &colour->b};
  for (int k = 0; k < 3; ++k) {
    const std::string_view before = line;
    line = SkipSpace(line);
    // Numbers are separated by at least one blank or tab.
    if (k > 0 && line.size() == before.size()) return false;
    if (!TakeByteNumber(line, channels[k])) return false;
  }
  // "1 2 3 sky" leaves " sky" with its blank, while "1 2 3sky" is refused.
  if (!line.empty() && !IsSpace(line.front())) return false;
  *rest = line;
  return true;
}

bool ReadHexDigits(std::string_view digits, size_t count, uint32_t* value) {
  if (digits.size() != count || count == 0 || count > 8) return false;
  const char* end = digits.data() + digits.size();
  // An unsigned number takes neither a sign nor a "0x", so the digits alone
  // are read, in either case.
  const std::from_chars_result r = std::from_chars(digits.data(), end, *value, 16);
  // from_chars stops without an error at the first character that is no digit, as in "12G456", so
  // the end must be checked too.
  return r.ec == std::errc() && r.ptr == end;
}

std::string_view FirstContentLine(ByteSpan bytes, char comment) {
  TextLineReader lines(bytes);
  for (std::string_view line; lines.Next(&line);) {
    line = TrimSpace(line);
    if (!line.empty() && (comment == '\0' || line.front() != comment)) return line;
  }
  return {};
}

namespace {

bool ReadHexLine(std::string_view line, const HexLineForm& form, Rgb8* colour) {
  if (form.hash_allowed && line.starts_with('#')) line.remove_prefix(1);
  uint32_t v = 0;
  // With eight digits the top byte is dropped by the casts: "80FF0010" gives red 255, green 0,
  // blue 16.
  if (!ReadHexDigits(line, form.digits, &v)) return false;
  *colour = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  return true;
}

}  // namespace

bool IsHexLine(std::string_view line, const HexLineForm& form) {
  Rgb8 c;
  return ReadHexLine(line, form, &c);
}

FormatResult<Rgb8Palette> ReadHexLines(ByteSpan bytes, const HexLineForm& form) {
  TextLineReader lines(bytes);
  Rgb8Palette colours;
  for (std::string_view line; lines.Next(&line);) {
    line = TrimSpace(line);
    const size_t number = lines.number();
    // Comments are tested before the colour, so a form whose comment mark is '#' skips "#FF0000"
    // even when hash_allowed is set.
    if (line.empty() || (form.comment != '\0' && line.front() == form.comment)) continue;
    Rgb8 c;
    if (!ReadHexLine(line, form, &c)) {
      return {{},
              FormatError{FormatFault::BadLine, number,
                          LineLabel(number) + "not " + std::string(form.shape)}};
    }
    if (auto refused = AddLineColour(colours, c, number)) return {{}, std::move(refused)};
  }
  return ColoursOfText(std::move(colours));
}

std::optional<FormatError> AddLineColour(Rgb8Palette& colours, Rgb8 colour, size_t number) {
  // Tested before the push, so the 256th colour still goes in and the palette never grows past it.
  if (colours.size() == 256) {
    return FormatError{FormatFault::TooManyColours, number, LineLabel(number) + "a 257th colour"};
  }
  colours.push_back(colour);
  return std::nullopt;
}

FormatResult<Rgb8Palette> ColoursOfText(Rgb8Palette colours) {
  if (colours.empty()) return {{}, FormatError{FormatFault::NoColours, 0, "no colours in it"}};
  return {std::move(colours), {}};
}

std::string HexLines(const Rgb8Palette& colours, const char* row) {
  std::string text;
  for (const Rgb8& c : colours) {
    char line[16];
    // `row` brings its own line ending and must suit three ints, which the channels are promoted
    // to. At most 15 characters of a row fit beside the NUL; snprintf cuts off the rest.
    std::snprintf(line, sizeof line, row, c.r, c.g, c.b);
    text += line;
  }
  return text;
}

std::string LineLabel(size_t number) { return "line " + std::to_string(number) + ": "; }

}  // namespace tovik
