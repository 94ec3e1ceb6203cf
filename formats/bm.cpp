/*
 * Reads and writes bitmap files of one byte a pixel, stored column by column behind a 32-byte
 * header. DecodeBm runs the two decoding steps in order, header and then pixels; the steps can
 * also be called apart, so both test the size limit before memory is taken for the pixels. The
 * decoded picture holds the pixels in file order and, beside them, the part that fits the table,
 * turned into rows. Both ways of encoding end in EncodeWholeBm; EncodeBm first gathers the pixels
 * from table cells and deals with values that no byte holds.
 */
#include "formats/bm.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace tovik {

namespace {

// Made of byte arrays alone, so there is no padding and the offsets taken from it are those of the
// file on any platform.
struct BmHeaderLayout {
  uint8_t magic[4];
  uint8_t width[2];  // little-endian, low byte first
  uint8_t height[2];
  uint8_t unused1[6];
  uint8_t compression[2];  // 0: uncompressed
  uint8_t unused2[16];
};
static_assert(sizeof(BmHeaderLayout) == kBmHeaderSize);
constexpr size_t kWidthAt = offsetof(BmHeaderLayout, width);
constexpr size_t kHeightAt = offsetof(BmHeaderLayout, height);
constexpr size_t kCompressionAt = offsetof(BmHeaderLayout, compression);
static_assert(kWidthAt == 4 && kHeightAt == 6 && kCompressionAt == 14);
constexpr std::array<uint8_t, 4> kBmMagic = {'B', 'M', ' ', 30};
static_assert(kBmMagic.size() == kBmMarkSize);

// A two-byte field of a whole header.
int32_t Field16(ByteSpan header, size_t offset) {
  // The bytes 2c 01 give 44 + 256 * 1 = 300. The caller has to make sure that both bytes are
  // there.
  return int32_t{header[offset]} + 256 * int32_t{header[offset + 1]};
}

// The reverse of Field16, for values 0..65535; a larger one would lose its upper bits.
void PutField16(std::string& header, size_t offset, int32_t value) {
  header[offset] = static_cast<char>(value % 256);
  header[offset + 1] = static_cast<char>(value / 256);
}

// The refusal of a header whose pixels make a file over kBmMaxFileSize.
std::optional<FormatError> TooLarge(const BmHeader& h) {
  // The header counts too: 65535 x 1024 pixels and 32 bytes make 67107872, just within the limit
  // of 67108864, while one more row goes over it.
  if (kBmHeaderSize + BmPixelBytes(h) <= kBmMaxFileSize) return std::nullopt;
  return FormatError{
      FormatFault::LargeBm, kWidthAt,
      std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels: over 64 MB"};
}

}  // namespace

bool HasBmMark(ByteSpan bytes) {
  return bytes.size() >= kBmMagic.size() &&
         std::equal(kBmMagic.begin(), kBmMagic.end(), bytes.begin());
}

FormatResult<BmHeader> DecodeBmHeader(ByteSpan bytes) {
  if (!HasBmMark(bytes))
    return {{}, FormatError{FormatFault::NotBm, 0, "no bitmap mark at the start"}};
  // The fields of a file that ended early used to read as 0, so that four
  // bytes of mark loaded as an empty bitmap; such a file holds no bitmap.
  if (bytes.size() < kBmHeaderSize) {
    return {{},
            FormatError{FormatFault::NotBm, bytes.size(),
                        "the file ends after " + std::to_string(bytes.size()) + " of the " +
                            std::to_string(kBmHeaderSize) + " header bytes"}};
  }
  BmHeader h;
  h.width = Field16(bytes, kWidthAt);
  h.height = Field16(bytes, kHeightAt);
  h.compression = Field16(bytes, kCompressionAt);
  // The order of the checks decides which fault is reported when a header has more than one:
  // several bitmaps, then compression, then size. From here on the fields read are returned beside
  // the error.
  if (h.width == 1 && h.height != 1) {
    return {h,
            FormatError{FormatFault::MultipleBm, kWidthAt, "a width of 1 marks several bitmaps"}};
  }
  if (h.compression != 0) {
    return {h, FormatError{FormatFault::CompressedBm, kCompressionAt,
                           "compression " + std::to_string(h.compression)}};
  }
  if (std::optional<FormatError> large = TooLarge(h)) return {h, std::move(large)};
  return {h, {}};
}

size_t BmPixelBytes(const BmHeader& header) {
  // A negative size counts as 0. The factors are widened before they are multiplied, since 65535 x
  // 65535 does not fit an int32_t.
  return static_cast<size_t>(std::max(header.width, int32_t{0})) *
         static_cast<size_t>(std::max(header.height, int32_t{0}));
}

FormatResult<BmPicture> DecodeBmPixels(const BmHeader& header, ByteSpan pixels) {
  // Tested again because a caller may pass a header that did not come through DecodeBmHeader.
  if (std::optional<FormatError> large = TooLarge(header)) return {{}, std::move(large)};
  // The whole picture is kept; of it the table takes its first columns and
  // rows. Sizes up to 65535 are no special case: the counting is wide.
  BmPicture p;
  p.width = header.width;
  p.height = header.height;
  // The table has one column and one row more than the largest sizes: a 400 x 190 picture fills
  // 321 x 183 cells but gets the sizes 320 x 182.
  p.columns = std::min(header.width, int32_t{kBmColumns});
  p.rows = std::min(header.height, int32_t{kBmRows});
  p.size_x = std::min(header.width, int32_t{kBmMaxSizeX});
  p.size_y = std::min(header.height, int32_t{kBmMaxSizeY});
  const size_t wanted = BmPixelBytes(header);
  // Bytes past the picture are left out; a shortfall is filled with zeros below and reported at
  // the end.
  const size_t got = std::min(wanted, pixels.size());
  p.pixels.reserve(wanted);
  p.pixels.assign(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(got));
  p.pixels.resize(wanted, 0);
  p.cells.assign(static_cast<size_t>(p.rows) * p.columns, 0);
  // Turns columns into rows: in a 3 x 2 picture the first pixel of column 1 is byte 2 of the file
  // and cell 1 of the table part. The step between columns is the full height, not `rows`, or a
  // picture taller than the table would come out skewed.
  for (int k = 0; k < p.columns; ++k) {
    const uint8_t* column =
        p.pixels.data() + static_cast<size_t>(k) * static_cast<size_t>(p.height);
    for (int r = 0; r < p.rows; ++r) p.cells[static_cast<size_t>(r) * p.columns + k] = column[r];
  }
  if (got < wanted) {
    return {std::move(p), FormatError{FormatFault::IncompleteBm, kBmHeaderSize + got,
                                      "the pixels end after " + std::to_string(got) + " of " +
                                          std::to_string(wanted) + " bytes"}};
  }
  return {std::move(p), {}};
}

FormatResult<BmPicture> DecodeBm(ByteSpan bytes) {
  FormatResult<BmHeader> header = DecodeBmHeader(bytes);
  if (header.error) return {{}, header.error};
  // The header was accepted, so at least 32 bytes are there to cut off.
  return DecodeBmPixels(*header.value, bytes.subspan(kBmHeaderSize));
}

// Built in layers, where later ones win: zeros, the mark, the template's bytes, then the sizes and
// compression. A template that ends early leaves the plain header's bytes in place.
std::string EncodeBmHeader(int32_t width, int32_t height, ByteSpan template_bytes) {
  std::string header(kBmHeaderSize, '\0');
  std::copy(kBmMagic.begin(), kBmMagic.end(), header.begin());
  if (HasBmMark(template_bytes)) {
    const size_t n = std::min(template_bytes.size(), kBmHeaderSize);
    std::copy(template_bytes.begin(), template_bytes.begin() + n, header.begin());
  }
  PutField16(header, kWidthAt, width);
  PutField16(header, kHeightAt, height);
  // The pixels written are uncompressed whatever the template said.
  PutField16(header, kCompressionAt, 0);
  return header;
}

// `pixels` must hold width x height bytes; the length is not compared with the sizes.
std::string EncodeWholeBm(int32_t width, int32_t height, ByteSpan pixels, ByteSpan template_bytes) {
  std::string data = EncodeBmHeader(width, height, template_bytes);
  data.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  return data;
}

FormatResult<std::string> EncodeBm(const BitmapCells& cells, int32_t size_x, int32_t size_y,
                                   ByteSpan template_bytes, CellRule rule, bool* clamped) {
  // Sizes only ever come from a file that was read, so they lie within the
  // table; the limits keep an encoding inside it whatever they hold.
  const int32_t w = std::clamp(size_x, int32_t{0}, int32_t{kBmMaxSizeX});
  const int32_t h = std::clamp(size_y, int32_t{0}, int32_t{kBmMaxSizeY});
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(w * h));
  bool any_clamped = false;
  // The columns form the outer loop because the file runs down `cells` one column at a time.
  for (int32_t k = 0; k < w; ++k) {
    for (int32_t r = 0; r < h; ++r) {
      const int16_t v = cells[r][k];
      if (v < 0 || v > 255) {
        // The offset counts pixels from the first one, without the header. This return leaves
        // *clamped untouched.
        if (rule == CellRule::Refuse) return {{}, ValueOutsideByteError(pixels.size(), v)};
        any_clamped = true;
      }
      pixels.push_back(static_cast<uint8_t>(std::clamp<int>(v, 0, 255)));
    }
  }
  if (clamped) *clamped = any_clamped;
  return {EncodeWholeBm(w, h, pixels, template_bytes), {}};
}

}  // namespace tovik
