// What a codec gives back: the decoded table or encoded bytes, or what is
// wrong with the input and where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tovik {

// The bytes a codec reads: a file's contents, or a part of them.
using ByteSpan = std::span<const uint8_t>;

inline ByteSpan AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

enum class FormatFault {
  WrongLength,       // a file whose length is its only mark has another
  NotBm,             // no bitmap mark at the start
  MultipleBm,        // a file of several bitmaps
  CompressedBm,      // a compressed bitmap
  IncompleteBm,      // the pixels end before the header's size
  LargeBm,           // a bitmap whose pixels make a file over kBmMaxFileSize
  ValueOutsideByte,  // a table value that no byte of the file can hold
  // The exchange formats of other programs:
  NotPalette,      // no mark of a palette format that is read
  BadLine,         // a line of a text palette that is not what its place needs
  TooManyColours,  // more than 256 colours
  NoColours,       // a palette or picture without a colour to take
  NotPng,          // no PNG signature
  DamagedPng,      // libpng refused the file (a CRC error, bad chunk, ...)
  TruncatedPng,    // the file ends inside the PNG
  PictureSize,     // a picture of a size the table cannot take
  NotIndexed,      // a true-colour picture where palette indices are needed
  BadPixelIndex,   // a pixel index past the picture's own palette
  BadBlock,        // a swatch file's header or block that is cut short or malformed
};

struct FormatError {
  FormatFault fault = FormatFault::WrongLength;
  // Where: the byte of the input (or, encoding, the index of the value in
  // file order) at which the fault shows.
  size_t offset = 0;
  std::string what;  // one line for a person: what is wrong, with numbers
};

// A decoded table, encoded bytes, or both a table and an error for an input
// that is partly usable (a bitmap that ends early keeps what it holds).
template <class T>
struct FormatResult {
  std::optional<T> value;
  std::optional<FormatError> error;

  bool ok() const { return value.has_value() && !error.has_value(); }
};

// The error of a value that no byte can hold, at `offset` in file order.
FormatError ValueOutsideByteError(size_t offset, int16_t value);

}  // namespace tovik
