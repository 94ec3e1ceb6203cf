// Adobe's swatch exchange file (.ASE), big-endian throughout: "ASEF", the
// version 1.0 as two 16-bit numbers, a 32-bit count of blocks, then the
// blocks, each a 16-bit type and a 32-bit length of what follows:
//
//   0x0001 a colour entry: its name (a 16-bit length in UTF-16 code units,
//          the closing 0 included, then the UTF-16BE units), the colour
//          model in four characters, its channels as 32-bit floats, and
//          the colour type (0 global, 1 spot, 2 normal);
//   0xC001 the start of a group, with a name as above; 0xC002 its end.
//
// The models and how a colour of each becomes the sRGB the display shows:
//
//   "RGB "  three channels 0..1, sRGB as they are;
//   "Gray"  one channel 0..1, the same in red, green and blue;
//   "CMYK"  four channels 0..1, by the plain formula R = (1-C)(1-K),
//           G = (1-M)(1-K), B = (1-Y)(1-K), without a printer's profile;
//   "LAB "  L 0..1 (L* / 100), a* and b* as they are, against the D50
//           white (0.96422, 1, 0.82521): CIE Lab to XYZ, XYZ adapted to
//           D65 by the Bradford transform, to linear sRGB, each channel
//           clipped to 0..1, then sRGB's transfer function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/format_result.h"
#include "formats/rgb8.h"

namespace tovik {

inline constexpr size_t kAseMarkSize = 4;  // "ASEF"
bool HasAseMark(ByteSpan bytes);

// A colour as the display shows it, each channel the gamma-encoded 0..1.
struct EncodedRgb {
  double r = 0, g = 0, b = 0;
  bool operator==(const EncodedRgb&) const = default;
};

// Converts one colour entry's channels of `model` ("RGB ", "Gray", "CMYK",
// "LAB "); false for another model.
bool AseColourOf(std::string_view model, const float* channels, EncodedRgb* colour);

// Reads the 1..256 colour entries of the blocks in order, those inside
// groups too; blocks of another type are passed over by their length. The
// version must be 1 (any minor number); bytes after the counted blocks are
// passed over. A refusal names the byte and the block.
FormatResult<std::vector<EncodedRgb>> DecodeAse(ByteSpan bytes);

// Every colour as an RGB colour entry of type normal named "PAL(N)" after
// its entry, no groups.
std::string EncodeAse(const Rgb8Palette& colours);

}  // namespace tovik
