// STUB: replaced by the display's owner.
#include "platform/display.h"
namespace tovik {
Display::Display() { pixels_.assign(kGraphicsWidth * kHeight, 0); cells_.assign(kRows * 40, ' '); palette_ = DefaultPalette(); }
void Display::SetGraphicsMode() {}
void Display::SetTextMode() {}
void Display::ClearScreen() {}
bool Display::MoveTextCursor(int, int) { return true; }
void Display::PrintText(std::string_view, TextEnd) {}
void Display::SetTextColour(int) {}
unsigned char Display::TextCell(int, int) const { return ' '; }
std::string Display::TextRowString(int) const { return {}; }
void Display::SetPixel(int, int, int) {}
void Display::DrawLine(int, int, int, int, int) {}
void Display::DrawBox(int, int, int, int, int) {}
void Display::FillBox(int, int, int, int, int) {}
void Display::SetPaletteEntry(int, int, int, int) {}
uint8_t Display::Pixel(int, int) const { return 0; }
DirtyRect Display::TakeDirty() { return {}; }
std::array<Rgb6, 256> Display::DefaultPalette() { return {}; }
void Display::Touch(int, int, int, int) {}
void Display::DrawCell(int, int, unsigned char) {}
void Display::NextLine() {}
void Display::ScrollUp() {}
std::string NumberText(double) { return {}; }
std::string BareDigits(long v) { return std::to_string(v); }
}  // namespace tovik
