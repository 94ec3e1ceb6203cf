// The bitmap file: a 32-byte header, then the pixels column by column from
// the left, each column from the bottom row up, one palette index a byte.
// This is the only code that knows the header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/format_result.h"
#include "model/tables.h"

namespace tovik {

inline constexpr size_t kBmHeaderSize = 32;
// The mark a bitmap file starts with, four bytes long.
inline constexpr size_t kBmMarkSize = 4;
bool HasBmMark(ByteSpan bytes);

// The largest bitmap file read: its header and pixels. A header whose
// pixels would make a larger file is refused (LargeBm) before any of them
// are looked at; the file layer refuses a larger file of any content.
inline constexpr size_t kBmMaxFileSize = size_t{64} << 20;

// What a header says.
struct BmHeader {
  int32_t width = 0;  // 0..65535
  int32_t height = 0;
  int32_t compression = 0;  // 0: uncompressed
};

// Reads the header from the first bytes of a file (at most 32 are looked
// at). Refuses a file without the bitmap mark or shorter than the header
// (both NotBm: a file that ends inside the header holds no bitmap, however
// it starts), of several bitmaps (a width of 1, a one-pixel bitmap aside),
// compressed, or with more pixels than a file of kBmMaxFileSize holds; the
// error then says which.
FormatResult<BmHeader> DecodeBmHeader(ByteSpan bytes);

// How many pixel bytes the header's whole picture has: width x height.
size_t BmPixelBytes(const BmHeader& header);

// A bitmap as a file holds it: the whole picture, and the part of it that
// the table holds, cells [row][column] for rows 0..rows-1 and columns
// 0..columns-1 (row-major), with the sizes the editor keeps.
struct BmPicture {
  // The whole picture, as the header says: width x height pixels in file
  // order, those the file does not reach 0.
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;

  int columns = 0;             // min(width, 321)
  int rows = 0;                // min(height, 183)
  std::vector<int16_t> cells;  // rows x columns; cells the file does not reach are 0
  int32_t size_x = 0;          // min(width, 320)
  int32_t size_y = 0;          // min(height, 182)

  int16_t at(int row, int column) const {
    return cells[static_cast<size_t>(row) * columns + column];
  }
};

// The picture of a header and the pixel bytes that follow it (at most
// BmPixelBytes of them are looked at). Pixels that end early give the
// picture as far as it goes and an IncompleteBm error beside it.
FormatResult<BmPicture> DecodeBmPixels(const BmHeader& header, ByteSpan pixels);

// A whole file: DecodeBmHeader, then DecodeBmPixels on what follows.
FormatResult<BmPicture> DecodeBm(ByteSpan bytes);

// A header for a bitmap of the given size: the first 32 bytes of
// `template_bytes` when they start with the bitmap mark (over a plain header
// that fills what a short one lacks), else the plain header; always marked
// uncompressed.
std::string EncodeBmHeader(int32_t width, int32_t height, ByteSpan template_bytes = {});

// How encoding treats a cell outside 0..255.
enum class CellRule {
  Refuse,  // the file is refused (a SAVE writes nothing)
  Clamp,   // the nearest byte value is written (recovery keeps what it can)
};

// A whole file of a picture of width x height pixels in file order (as
// BmPicture::pixels holds them; at most 65535 each), with the header of
// EncodeBmHeader.
std::string EncodeWholeBm(int32_t width, int32_t height, ByteSpan pixels,
                          ByteSpan template_bytes = {});

// A whole file of the first size_x columns and size_y rows of `cells` (both
// limited to the table), with the header of EncodeBmHeader. Under Clamp,
// `clamped` (when given) tells whether a cell was changed to fit.
FormatResult<std::string> EncodeBm(const BitmapCells& cells, int32_t size_x, int32_t size_y,
                                   ByteSpan template_bytes = {}, CellRule rule = CellRule::Refuse,
                                   bool* clamped = nullptr);

}  // namespace tovik
