// Small pieces that the colour-map grid and the bitmap preview share.
#pragma once

#include <optional>
#include <string>

#include "editor/session.h"

namespace tovik::screen_parts {

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

// A reading that the driver never gives (it reports two buttons), so that the
// first reading after a screen was cleared or left counts as a change and the
// pointer texts are written again.
inline constexpr PointerReading kForgottenReading{8, 0, 0};

// A column under the pointer: the pixel position rounded, a half going to the
// even neighbour (10.5 gives 10, 11.5 gives 12).
int RoundedColumn(double position);

// "63,0,12": the components of the palette entry that a value names. A value
// outside 0..255 names the entry of its low 8 bits, as the display does.
std::string RgbText(const Workspace& ws, int value);

// A number written into text without its sign position ("7 ", "-7 ").
std::string NumberWithoutSign(double value);

// Pads a text with blanks to `width` characters, so that a shorter reading
// overwrites every character of a longer one written before it.
std::string PaddedTo(std::string text, size_t width);

// The file that F9, F10 or F11 re-reads; nullopt for any other key.
std::optional<FileKind> ReloadKindOf(const std::string& key);

// Hides the pointer, clears the screen and shows the pointer again.
void ClearScreenUnderPointer(Session& s);

// Nothing changed: waits for input. Returns `poll` to poll again, or Idle
// (with Session::resume set to `poll`) when no input can arrive.
Next WaitForChange(Session& s, Next poll);

}  // namespace tovik::screen_parts
