#include "formats/text_lines.h"

#include <algorithm>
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
    if (v > 255) return false;
    ++i;
  }
  if (i == 0) return false;
  *value = static_cast<uint8_t>(v);
  text.remove_prefix(i);
  return true;
}

}  // namespace

std::vector<std::string_view> TextLines(ByteSpan bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool FirstLineIs(ByteSpan bytes, std::string_view mark) {
  // The mark is near the start: a few bytes past it are enough to look at.
  const std::vector<std::string_view> lines =
      TextLines(bytes.first(std::min(bytes.size(), mark.size() + 64)));
  return !lines.empty() && TrimSpace(lines[0]) == mark;
}

std::string_view TrimSpace(std::string_view text) {
  text = SkipSpace(text);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool ReadColourRow(std::string_view line, Rgb8* colour, std::string_view* rest) {
  uint8_t* channels[] = {&colour->r, &colour->g, &colour->b};
  for (int k = 0; k < 3; ++k) {
    const std::string_view before = line;
    line = SkipSpace(line);
    // Numbers are separated by at least one blank or tab.
    if (k > 0 && line.size() == before.size()) return false;
    if (!TakeByteNumber(line, channels[k])) return false;
  }
  if (!line.empty() && !IsSpace(line.front())) return false;
  *rest = line;
  return true;
}

std::string LineLabel(size_t number) { return "line " + std::to_string(number) + ": "; }

}  // namespace tovik
