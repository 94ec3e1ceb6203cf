// The tables a user edits, as plain arrays of the values a user can type.
#pragma once

#include <array>
#include <cstdint>

namespace tovik {

inline constexpr int kPalEntries = 256;
inline constexpr int kLevels = 32;
inline constexpr int kColours = 256;
inline constexpr int kHlBase = 8192;  // CMP index of HL entry 0
inline constexpr int kHlEntries = 128;
inline constexpr int kCmpFileEntries = 8320;  // levels plus the HL row
inline constexpr int kCmpEntries = 8321;      // plus one spare entry
inline constexpr int kLRowCount = 5;          // L0..L3 and WorkRow
inline constexpr int kWorkRow = 4;
inline constexpr int kBmRows = 183;
inline constexpr int kBmColumns = 321;
inline constexpr int kBmMaxSizeX = 320;  // widest bitmap kept from a file
inline constexpr int kBmMaxSizeY = 182;  // tallest bitmap kept from a file

// The palette: entry 0..255, component 0 red, 1 green, 2 blue.
using Palette = std::array<std::array<int16_t, 3>, kPalEntries>;
// The colour map: level x 256 + colour, then the HL row from 8192, then one
// spare entry that no file holds and no screen shows.
using ColourMap = std::array<int16_t, kCmpEntries>;
// What a colour-map file holds: the colour map without its spare entry.
using CmpFileTable = std::array<int16_t, kCmpFileEntries>;
// L0..L3 (shown and addressable) and WorkRow (row 4, written by BL).
using LRowTable = std::array<std::array<int16_t, 256>, kLRowCount>;
// Bitmap cells BM[row][column]; row 0 is the bottom row of the image.
using BitmapCells = std::array<std::array<int16_t, kBmColumns>, kBmRows>;

}  // namespace tovik
