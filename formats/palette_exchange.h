// Palettes between the editor and other programs: the 6-bit PAL table as
// 8-bit colours and back, and the reader of every palette format that
// IMPORT PAL and REMAP take.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/format_result.h"
#include "formats/quantise.h"
#include "formats/rgb8.h"
#include "model/tables.h"

namespace tovik {

// The palette (or any entries of 6-bit colours) as the display shows it:
// each component's low 6 bits widened to 8 bits.
Rgb8Palette DisplayColours(std::span<const std::array<int16_t, 3>> entries);
// 8-bit colours rounded to the nearest 6-bit levels.
PaletteEntries RoundedTo6(const Rgb8Palette& colours);

// The ending of a name after its last dot, upper case ("PNG"); empty when
// its last part has no dot.
std::string NameEnding(std::string_view name);

enum class PaletteFormat {
  Gpl,         // GIMP palette
  Jasc,        // JASC text palette
  Act,         // Adobe colour table
  PngPalette,  // the palette (PLTE) of an indexed PNG
  PngColours,  // the colours of a true-colour PNG
  Pal,         // the editor's own 768-byte palette
  Hex,         // a list of RRGGBB colours
  PaintTxt,    // Paint.NET's AARRGGBB text palette
  Ase,         // Adobe's swatch exchange file
};
const char* PaletteFormatName(PaletteFormat format);

struct ForeignPalette {
  PaletteFormat format = PaletteFormat::Pal;
  // 1..256 entries as PAL holds them: 0..63, or for the editor's own format
  // its bytes as they are.
  PaletteEntries entries;
};

// The largest true-colour picture a palette is taken from.
inline constexpr uint64_t kMaxPalettePicturePixels = 16u << 20;

// Reads a palette in any of the formats of formats/file_formats.h that hold
// one. A file with a mark of its own (a PNG signature, "GIMP Palette",
// "JASC-PAL") is read by its content; otherwise the ending of `name` says:
// .GPL, .ACT, .PNG, .HEX, .TXT (only when its content is a palette: the
// ending of every kind of text), .ASE, and .PAL for the editor's own
// palette. A file of neither is read as a 772-byte ACT table, or at 768
// bytes as the editor's palette when every byte is 0..63 and as an ACT
// table when not, or by its first colour line as a .HEX or .TXT list.
FormatResult<ForeignPalette> DecodeAnyPalette(ByteSpan bytes, std::string_view name);

}  // namespace tovik
