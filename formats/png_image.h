// PNG pictures in memory, read and written through libpng: the pictures that
// EXPORT writes and IMPORT and REMAP read. libpng's own failures (a CRC
// error, a damaged chunk, a file that ends early) come back as a FormatError
// with libpng's words in it; nothing of a refused file is kept.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/format_result.h"
#include "formats/rgb8.h"

namespace tovik {

// The eight bytes every PNG file starts with.
inline constexpr size_t kPngSignatureSize = 8;
bool HasPngSignature(ByteSpan bytes);

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba8&) const = default;
};

// A pixel whose alpha is below this counts as transparent.
inline constexpr uint8_t kOpaqueFrom = 128;

// What the header of a PNG says.
struct PngHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  bool indexed = false;  // colour type 3: palette indices
};

// A whole picture, rows from the top. An indexed picture keeps its indices
// and its palette (with the alpha of a tRNS chunk, 255 elsewhere); any
// other becomes 8-bit RGBA (grey spread to red, green and blue, 16 bits
// scaled to 8 with rounding, no alpha channel read as opaque).
struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  bool indexed = false;
  std::vector<Rgba8> palette;    // indexed: 1..256 entries
  std::vector<uint8_t> indices;  // indexed: width x height, each below palette.size()
  std::vector<Rgba8> pixels;     // otherwise: width x height

  size_t PixelCount() const { return static_cast<size_t>(width) * height; }
  // The colour of pixel i, whichever kind of picture this is.
  Rgba8 Colour(size_t i) const { return indexed ? palette[indices[i]] : pixels[i]; }
};

// What keeps a picture out, judged by its header: "" when nothing, else
// the words of the refusal.
using PngHeaderCheck = std::string (*)(const PngHeader&);

// Refuses a picture that `check` refuses, or of more than `max_pixels`
// pixels, before anything is unpacked (in one pass over the file: the
// chunks before the pixels are read once), and an indexed one whose pixels
// name entries past its palette. Only the chunks of the picture are kept
// (IHDR, PLTE, tRNS, IDAT); text and the other chunks are skipped. Once
// the rows are complete, at most 64 KiB more of the file is read: pixel
// data beyond the rows is ignored, and so is what lies past that.
FormatResult<PngPicture> DecodePng(ByteSpan bytes, uint64_t max_pixels,
                                   PngHeaderCheck check = nullptr);

// How hard the pixels are deflated: zlib's default level, the bytes every
// picture of the table's size is written with, or its fastest, up to five
// times quicker on a large bitmap (docs/PERFORMANCE.md).
enum class PngDeflate { Smallest, Fastest };

// An 8-bit indexed PNG of `width` x `height` indices (rows from the top) with
// `palette` (1..256 colours) as its PLTE. The caller keeps every index below
// the palette's size.
FormatResult<std::string> EncodeIndexedPng(uint32_t width, uint32_t height,
                                           std::span<const uint8_t> indices,
                                           const Rgb8Palette& palette,
                                           PngDeflate deflate = PngDeflate::Smallest);

}  // namespace tovik
