// The display as the editor draws on it: a 320 x 200 picture of palette
// indices with a 40 x 25 text layer over it, or the 80 x 25 text mode
// (640 x 200 pixels of 8 x 8 cells), and 256 palette registers of 6-bit
// components.
//
// The picture lives in memory; a backend (the window, or none at all) only
// presents it. Every change bumps Version(), so a backend presents a frame
// only when the picture changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovik {

enum class DisplayMode { Graphics, Text };

// How a PrintText call ends.
enum class TextEnd {
  Stay,     // the position stays just after the text
  LineEnd,  // column 1 of the next row (scrolling below row 24)
  Zone,     // the next print zone of 14 columns
};

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
};

// The picture and the text cells as they stood when the copy was taken, to
// be put back later (what a passing text covered).
struct ScreenCopy {
  DisplayMode mode = DisplayMode::Graphics;
  uint64_t clears = 0;  // how many times the screen had been cleared then
  std::vector<uint8_t> pixels;
  std::vector<unsigned char> cells;
};

// A rectangle of the picture that changed, both corners included.
struct DirtyRect {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < x0 || y1 < y0; }
};

class Display {
 public:
  static constexpr int kGraphicsWidth = 320;
  static constexpr int kTextModeWidth = 640;
  static constexpr int kHeight = 200;
  static constexpr int kRows = 25;
  static constexpr int kScrollRows = 24;  // output below row 24 scrolls 1..24

  Display();

  // Modes. SetGraphicsMode loads the standard VGA default palette and text
  // colour 15, and clears; SetTextMode clears into 80 x 25 text and, as a mode
  // switch of the adapter does, also loads the default palette, with the
  // light grey text colour 7 (so the fatal screen and the reference text are
  // readable whatever palette the editor had uploaded).
  void SetGraphicsMode();
  void SetTextMode();
  void ClearScreen();  // also puts the text position at row 1, column 1

  // Text. Rows and columns count from 1. MoveTextCursor returns false (and
  // does nothing) for a position outside the grid.
  //
  // PrintText writes at the text position in the text colour. Text longer
  // than the cells left in the row starts on the next row (unless the
  // position is in column 1); text running past the last column continues on
  // the next row; below row 24 the rows 1..24 scroll up by one, pixels
  // included, and row 25 stays. After text that ends in the last column the
  // position stands one past it (TextColumn() is Columns() + 1) and the row
  // changes only when more is written or a line end follows, so a line end
  // there moves down one row, not two. A line end on row 25 scrolls rows
  // 1..24 and continues on row 24. A zone end in column 1 does nothing: the
  // position already stands at the start of a zone.
  bool MoveTextCursor(int row, int column);
  void PrintText(std::string_view text, TextEnd end = TextEnd::Stay);
  // Blanks the cells from the text position to the end of its row; the
  // position stays (nothing is blanked when it stands past the last column).
  void BlankRestOfRow();
  void SetTextColour(int index);
  int TextRow() const { return row_; }
  int TextColumn() const { return column_; }
  int TextColourIndex() const { return text_colour_; }
  int Columns() const { return mode_ == DisplayMode::Graphics ? 40 : 80; }
  // The character last written into a cell (blank when none), and a whole
  // row of them as text, for tests and the batch mode.
  unsigned char TextCell(int row, int column) const;
  std::string TextRowString(int row) const;

  // Drawing. Coordinates outside the picture are clipped; colours are
  // palette indices and keep their low 8 bits.
  void SetPixel(int x, int y, int colour);
  void DrawLine(int x0, int y0, int x1, int y1, int colour);
  void DrawBox(int x0, int y0, int x1, int y1, int colour);
  void FillBox(int x0, int y0, int x1, int y1, int colour);
  // `count` pixels of row y from x on, pixel i in colour colours[i]: a table
  // row drawn in one call.
  void DrawRow(int x, int y, const int16_t* colours, int count);
  // The same row on every pixel row from y0 to y1: a table row drawn
  // several pixels high.
  void DrawRows(int x, int y0, int y1, const int16_t* colours, int count);

  // Palette registers: the low 8 bits of each value are sent, the display
  // keeps 6 bits.
  void SetPaletteEntry(int index, int r, int g, int b);

  // What a presenter and a test read.
  DisplayMode Mode() const { return mode_; }
  int Width() const { return mode_ == DisplayMode::Graphics ? kGraphicsWidth : kTextModeWidth; }
  int Height() const { return kHeight; }
  uint8_t Pixel(int x, int y) const;
  const std::vector<uint8_t>& Pixels() const { return pixels_; }  // Width() per row
  const std::array<Rgb6, 256>& Palette() const { return palette_; }
  // A 6-bit component as 8 bits: (c << 2) | (c >> 4).
  static uint8_t Expand6(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }
  uint64_t Version() const { return version_; }
  // How many times rows 1..24 have scrolled up, so that a caller can follow
  // a cell it wrote as the text moves.
  uint64_t Scrolls() const { return scrolls_; }
  // The part of the picture changed since the last call (and resets it).
  DirtyRect TakeDirty();

  // The picture and the cells as they stand now, and putting them back. A
  // copy is put back only while the screen has not been cleared since it
  // was taken (what it shows belongs to a screen that is gone then), and
  // returns whether it was; the text position, the palette and the text
  // colour stay as they are.
  ScreenCopy Copy() const;
  bool PutBack(const ScreenCopy& copy);
  // Whether a copy was taken of the screen as it is now shown, since its
  // last clear.
  bool ShowsScreenOf(const ScreenCopy& copy) const {
    return copy.clears == clears_ && copy.mode == mode_;
  }

  // The standard VGA 256-colour default palette, built from its rules.
  static std::array<Rgb6, 256> DefaultPalette();

 private:
  void Touch(int x0, int y0, int x1, int y1);
  bool ClipToPicture(int& x0, int& y0, int& x1, int& y1) const;
  void DrawStraightLine(int x0, int y0, int x1, int y1, int colour);
  void DrawCell(int row, int column, unsigned char c);
  void NextLine();
  void ScrollUp();

  DisplayMode mode_ = DisplayMode::Graphics;
  std::vector<uint8_t> pixels_;
  std::vector<unsigned char> cells_;  // kRows x Columns()
  std::array<Rgb6, 256> palette_{};
  int row_ = 1;
  int column_ = 1;
  int text_colour_ = 15;
  uint64_t version_ = 0;
  uint64_t scrolls_ = 0;
  uint64_t clears_ = 0;  // how many times the screen was cleared (a mode set clears it)
  DirtyRect dirty_{};
};

// A number as text output writes it: a sign position (a blank, or "-"), the
// digits and one trailing blank. A value with a fraction shows it, without a
// 0 before the point below 1 (" 10.5 ", " .5 ", "-.5 ").
std::string NumberText(double value);
// Bare decimal digits with "-" when negative, as hover and status texts use.
std::string BareDigits(long value);

}  // namespace tovik
