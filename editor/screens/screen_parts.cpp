/*
 * Turns values into text and keys into file kinds without keeping any state; the last two
 * functions act on the session's pointer, display and clock instead.
 */
#include "editor/screens/screen_parts.h"

#include <limits>

#include "lang/parse.h"
#include "platform/display.h"

namespace tovik::screen_parts {

int RoundedColumn(double position) { return static_cast<int>(RoundHalfEven(position)); }

std::string RgbText(const Workspace& ws, int value) {
  // The mask keeps the index within the table: 256 names entry 0 and -1 entry 255.
  const auto& e = ws.PAL[value & 255];
  return BareDigits(e[0]) + "," + BareDigits(e[1]) + "," + BareDigits(e[2]);
}

std::string NumberWithoutSign(double value) {
  std::string text = NumberText(value);
  // A negative number starts with its minus, which stays.
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

std::string PaddedTo(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::optional<FileKind> ReloadKindOf(const std::string& key) {
  if (keys::IsExtended(key, keys::kF9)) return FileKind::Palette;
  if (keys::IsExtended(key, keys::kF10)) return FileKind::ColourMap;
  if (keys::IsExtended(key, keys::kF11)) return FileKind::Bitmap;
  return std::nullopt;
}

void ClearScreenUnderPointer(Session& s) {
  s.platform.pointer.HidePointer();
  s.display().ClearScreen();
  s.platform.pointer.ShowPointer();
}

Next WaitForChange(Session& s, Next poll) {
  // With no time limit, false means that input has ended, not that time ran out.
  if (s.platform.clock.WaitForInput(std::numeric_limits<double>::infinity())) return poll;
  s.resume = poll;
  return Next::Idle;
}

}  // namespace tovik::screen_parts
