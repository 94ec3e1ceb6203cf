// PNG pictures in the page, for EXPORT, IMPORT and REMAP: the functions of
// formats/png_image.h, which the desktop builds on libpng, here written out
// over the browser's own zlib (CompressionStream and DecompressionStream,
// which node has as well). No PNG library builds for WebAssembly here. The
// pictures are the same pixel for pixel, and an exported picture is an
// indexed PNG as on the desktop; its bytes differ (another compressor), and
// so do the words of some refusals (the browser's zlib says its own).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/web/page_zlib.h"
#include "formats/png_image.h"

namespace tovik {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// table[n] is what the byte n leaves after its eight shift steps, so that Crc can take a byte at a
// time instead of a bit.
std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

uint32_t Crc(const uint8_t* p, size_t n) {
  static const std::array<uint32_t, 256> table = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Each byte is widened before its shift, so a first byte of 0x80 or more does not run into a sign
// bit. 00 00 01 2C gives 256 + 44 = 300.
uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 255));
}

FormatError NotPngError() { return {FormatFault::NotPng, 0, "not a PNG file"}; }
FormatError Truncated(size_t size) {
  return {FormatFault::TruncatedPng, size, "PNG ends early (truncated)"};
}
FormatError Damaged(size_t at, const std::string& what) {
  return {FormatFault::DamagedPng, at, "bad PNG: " + what};
}

// What the chunks say: the header, the palette and its alpha, the colour
// key of a picture without a palette, and the pixel data.
struct Chunks {
  uint32_t width = 0;
  uint32_t height = 0;
  int depth = 0;
  int colour_type = 0;
  bool interlaced = false;
  std::vector<Rgba8> palette;
  // The key is held at the file's own depth, unscaled, because DecodePng compares it with the raw
  // samples.
  bool has_key = false;
  std::array<uint16_t, 3> key{};  // grey, or red, green, blue
  std::string pixels;             // the IDAT chunks' data
  size_t pixels_at = 0;           // where the first IDAT chunk stands
};

// Samples to a pixel. The default serves grey and palette pictures; no unknown type arrives here,
// since ReadChunks refuses what ValidDepth does not accept.
int Channels(int colour_type) {
  switch (colour_type) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

bool ValidDepth(int colour_type, int depth) {
  switch (colour_type) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

// Walks the chunks: up to the first pixel data when `header_only`, else to
// the end. Checks every chunk's checksum as it goes, as libpng does: a
// damaged critical chunk refuses the file, a damaged ancillary one is left
// out.
bool ReadChunks(ByteSpan bytes, bool header_only, Chunks* c, FormatError* error) {
  if (!HasPngSignature(bytes)) {
    *error = NotPngError();
    return false;
  }
  size_t at = kPngSignature.size();
  bool seen_header = false;
  for (;;) {
    // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. Each step
    // forward has been checked against the size, so `at` does not pass the end and the subtraction
    // cannot wrap.
    if (bytes.size() - at < 12) {
      *error = Truncated(bytes.size());
      return false;
    }
    const uint32_t length = Be32(&bytes[at]);
    if (length > 0x7FFFFFFFu) {
      *error = Damaged(at, "PNG unsigned integer out of range");
      return false;
    }
    if (bytes.size() - at - 12 < length) {
      *error = Truncated(bytes.size());
      return false;
    }
    const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    const uint8_t* data = &bytes[at + 8];
    const bool critical = type[0] >= 'A' && type[0] <= 'Z';
    // The checksum covers the type and the data but not the length. It is tested before the type
    // is acted on, so a damaged ancillary chunk is passed over even ahead of the header.
    if (Crc(&bytes[at + 4], length + 4) != Be32(data + length)) {
      if (critical) {
        *error = Damaged(at, type + ": CRC error");
        return false;
      }
      at += 12 + length;
      continue;
    }
    if (!seen_header && type != "IHDR") {
      *error = Damaged(at, type + ": Missing IHDR before " + type);
      return false;
    }
    if (type == "IHDR") {
      if (length != 13 || seen_header) {
        *error = Damaged(at, "IHDR: invalid");
        return false;
      }
      seen_header = true;
      c->width = Be32(data);
      c->height = Be32(data + 4);
      c->depth = data[8];
      c->colour_type = data[9];
      c->interlaced = data[12] == 1;
      // Bytes 10 and 11, the compression and filter methods, have only the value 0 in PNG. Sides
      // of at most 2^31 - 1 keep width times height within 64 bits.
      if (c->width == 0 || c->height == 0 || c->width > 0x7FFFFFFFu || c->height > 0x7FFFFFFFu ||
          !ValidDepth(c->colour_type, c->depth) || data[10] != 0 || data[11] != 0 || data[12] > 1) {
        *error = Damaged(at, "Invalid IHDR data");
        return false;
      }
    } else if (type == "PLTE") {
      if (length % 3 != 0 || length == 0 || length > 768) {
        *error = Damaged(at, "PLTE: invalid");
        return false;
      }
      if (c->colour_type == 3 || c->colour_type == 2 || c->colour_type == 6) {
        c->palette.clear();
        for (uint32_t i = 0; i < length; i += 3) {
          c->palette.push_back({data[i], data[i + 1], data[i + 2], 255});
        }
      }
    } else if (type == "tRNS") {
      if (c->colour_type == 3) {
        // Entries start opaque, and those past the end of a short tRNS chunk stay so. Alpha bytes
        // beyond the palette are ignored, and a tRNS chunk ahead of the palette finds it empty and
        // changes nothing.
        for (uint32_t i = 0; i < length && i < c->palette.size(); ++i) c->palette[i].a = data[i];
      } else if (c->colour_type == 0 && length == 2) {
        c->has_key = true;
        c->key[0] = static_cast<uint16_t>(data[0] << 8 | data[1]);
      } else if (c->colour_type == 2 && length == 6) {
        c->has_key = true;
        for (int k = 0; k < 3; ++k) {
          c->key[k] = static_cast<uint16_t>(data[2 * k] << 8 | data[2 * k + 1]);
        }
      }
    } else if (type == "IDAT") {
      if (c->colour_type == 3 && c->palette.empty()) {
        *error = Damaged(at, "IDAT: Missing PLTE before IDAT");
        return false;
      }
      if (header_only) return true;
      // The pixel data is one zlib stream that may be cut anywhere into chunks, so the pieces are
      // joined before inflating. Faults in the stream are reported at the first chunk.
      if (c->pixels.empty()) c->pixels_at = at;
      c->pixels.append(reinterpret_cast<const char*>(data), length);
    } else if (type == "IEND") {
      // The first chunk stands at 8, behind the signature, so 0 can only mean that no IDAT chunk
      // came.
      if (c->pixels_at == 0) {
        *error = Damaged(at, "IEND: Not enough image data");
        return false;
      }
      return true;
    }
    at += 12 + length;
  }
}

// One pass of the picture (the whole picture, or one of Adam7's seven).
struct Pass {
  // The first column and row, then the steps between columns and between rows.
  uint32_t x0, y0, dx, dy;
};
constexpr Pass kWhole[] = {{0, 0, 1, 1}};
// In the order they are stored. On an 8 x 8 picture they hold 1, 1, 2, 4, 8, 16 and 32 pixels,
// which makes 64, each pixel once.
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Picks whichever of left (a), above (b) and above left (c) is nearest to a + b - c. Ties go to a,
// then b; another order would decode wrong pixels, because encoders assume this one. For 10, 20,
// 15 the guess is 15 and c is taken; for 10, 20, 10 it is 20 and b is taken.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// 16 bits to 8 as libpng's png_set_scale_16 rounds them.
uint8_t Scale16(uint32_t v) {
  // Signed, because the correction can be negative. 0xFF00 gives 0 - 255 + 128 = -127, which the
  // shift rounds down to -1, so the result is 254. 0x00FF gives 383, which adds 1 to the high byte
  // 0.
  const int32_t high = static_cast<int32_t>(v >> 8);
  const int32_t low = static_cast<int32_t>(v & 255);
  return static_cast<uint8_t>(high + (((low - high + 128) * 65535) >> 24));
}

// A sample of `depth` bits to 8.
uint8_t To8(uint32_t v, int depth) {
  if (depth == 16) return Scale16(v);
  if (depth == 8) return static_cast<uint8_t>(v);
  // The divisor is 1, 3 or 15, and each divides 255, so the result is exact: the 2-bit sample 2
  // gives 510 / 3 = 170.
  return static_cast<uint8_t>(v * 255 / ((1u << depth) - 1));
}

}  // namespace

bool HasPngSignature(ByteSpan bytes) {
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

// Stops at the first IDAT chunk, so nothing is inflated, and damage in the pixel data goes
// unnoticed here.
FormatResult<PngHeader> DecodePngHeader(ByteSpan bytes) {
  Chunks c;
  FormatError error;
  if (!ReadChunks(bytes, true, &c, &error)) return {{}, error};
  return {PngHeader{c.width, c.height, c.colour_type == 3}, {}};
}

FormatResult<PngPicture> DecodePng(ByteSpan bytes, uint64_t max_pixels) {
  Chunks c;
  FormatError error;
  // The first walk ends at the pixel data and only learns the size, so that a picture over
  // max_pixels is refused before its data is gathered, inflated or given room for samples.
  if (!ReadChunks(bytes, true, &c, &error)) return {{}, error};
  const uint64_t count = uint64_t{c.width} * c.height;
  if (count > max_pixels) {
    return {
        {},
        FormatError{FormatFault::PictureSize, 16,
                    std::to_string(c.width) + " x " + std::to_string(c.height) + " is too large"}};
  }
  c = Chunks{};
  if (!ReadChunks(bytes, false, &c, &error)) return {{}, error};
  std::string raw;
  std::string why;
  if (!Inflate(c.pixels, ZlibFormat::Zlib, &raw, &why))
    return {{}, Damaged(c.pixels_at, "IDAT: " + why)};

  const int channels = Channels(c.colour_type);
  const int bits = channels * c.depth;
  // The filters look back by one whole pixel, and by one byte at the least: 3 for 8-bit red, green
  // and blue, 1 where several pixels share a byte.
  const size_t pixel_bytes = std::max(1, bits / 8);
  // Each sample goes to its place in the finished picture, so the code after the passes need not
  // know about interlacing.
  std::vector<uint32_t> samples(static_cast<size_t>(count) * channels);
  size_t at = 0;
  const std::span<const Pass> passes =
      c.interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole);
  std::vector<uint8_t> previous, row;
  for (const Pass& pass : passes) {
    // Rounded up: in a picture 10 wide, the pass that starts at column 2 with steps of 4 has (10 -
    // 2 + 3) / 4 = 2 columns, 2 and 6. A pass that starts beyond the edge has none and is skipped,
    // as it stores no rows and no filter bytes either.
    const uint32_t width = c.width > pass.x0 ? (c.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
    const uint32_t height = c.height > pass.y0 ? (c.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
    if (width == 0 || height == 0) continue;
    const size_t row_bytes = (static_cast<size_t>(width) * bits + 7) / 8;
    // The first row of each pass is filtered against zeros, not against the last row of the pass
    // before.
    previous.assign(row_bytes, 0);
    for (uint32_t y = 0; y < height; ++y) {
      if (raw.size() - at < row_bytes + 1) {
        return {{}, Damaged(c.pixels_at, "IDAT: Not enough image data")};
      }
      const auto filter = static_cast<uint8_t>(raw[at]);
      row.assign(raw.begin() + static_cast<std::ptrdiff_t>(at + 1),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + 1 + row_bytes));
      at += row_bytes + 1;
      for (size_t i = 0; i < row_bytes; ++i) {
        // The row is restored in place from the left, so the byte looked back at already has its
        // true value, as have those in `previous`. The sums below are cut to 8 bits because PNG
        // filters work modulo 256.
        const int a = i >= pixel_bytes ? row[i - pixel_bytes] : 0;
        const int b = previous[i];
        const int up_left = i >= pixel_bytes ? previous[i - pixel_bytes] : 0;
        switch (filter) {
          case 0:
            break;
          case 1:
            row[i] = static_cast<uint8_t>(row[i] + a);
            break;
          case 2:
            row[i] = static_cast<uint8_t>(row[i] + b);
            break;
          case 3:
            row[i] = static_cast<uint8_t>(row[i] + ((a + b) >> 1));
            break;
          case 4:
            row[i] = static_cast<uint8_t>(row[i] + Paeth(a, b, up_left));
            break;
          default:
            return {{}, Damaged(c.pixels_at, "IDAT: bad adaptive filter value")};
        }
      }
      for (uint32_t x = 0; x < width; ++x) {
        const size_t pixel =
            static_cast<size_t>(pass.y0 + y * pass.dy) * c.width + (pass.x0 + x * pass.dx);
        for (int k = 0; k < channels; ++k) {
          const size_t bit = (static_cast<size_t>(x) * channels + k) * c.depth;
          uint32_t v = 0;
          if (c.depth == 16) {
            v = uint32_t{row[bit / 8]} << 8 | row[bit / 8 + 1];
          } else if (c.depth == 8) {
            v = row[bit / 8];
          } else {
            // Samples are packed from the high bits down. At 2 bits, pixel 1 starts at bit 2, so
            // the byte 0xE4 is shifted by 8 - 2 - 2 = 4 and masked with 3, which gives 2.
            v = (row[bit / 8] >> (8 - c.depth - bit % 8)) & ((1u << c.depth) - 1);
          }
          samples[pixel * channels + k] = v;
        }
      }
      previous.swap(row);
    }
  }

  PngPicture p;
  p.width = c.width;
  p.height = c.height;
  p.indexed = c.colour_type == 3;
  if (p.indexed) {
    p.palette = c.palette;
    p.indices.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < p.indices.size(); ++i) {
      // Samples can reach past a short palette, as with 8-bit samples and 16 colours. Since a
      // palette has at most 256 entries, passing this test also means that the index fits a byte.
      if (samples[i] >= p.palette.size()) {
        return {{},
                FormatError{FormatFault::BadPixelIndex, i,
                            "pixel " + std::to_string(i % p.width) + "," +
                                std::to_string(i / p.width) + " past the palette"}};
      }
      p.indices[i] = static_cast<uint8_t>(samples[i]);
    }
    return {std::move(p), {}};
  }
  p.pixels.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    const uint32_t* s = &samples[i * channels];
    Rgba8& out = p.pixels[i];
    const bool grey = c.colour_type == 0 || c.colour_type == 4;
    out.r = To8(s[0], c.depth);
    out.g = grey ? out.r : To8(s[1], c.depth);
    out.b = grey ? out.r : To8(s[2], c.depth);
    out.a = c.colour_type == 4 ? To8(s[1], c.depth) : c.colour_type == 6 ? To8(s[3], c.depth) : 255;
    // A colour key (tRNS) makes its colour transparent.
    if (c.has_key &&
        (grey ? s[0] == c.key[0] : s[0] == c.key[0] && s[1] == c.key[1] && s[2] == c.key[2])) {
      // The key was compared before scaling, because two 16-bit values can come to the same 8 bits
      // although only one of them is the key.
      out.a = 0;
    }
  }
  return {std::move(p), {}};
}

// Writes the header, the palette, the pixel data and the end chunk, in the order ReadChunks needs
// them. Indices have to be below palette.size(), or DecodePng refuses the result.
FormatResult<std::string> EncodeIndexedPng(uint32_t width, uint32_t height,
                                           std::span<const uint8_t> indices,
                                           const Rgb8Palette& palette) {
  const auto refuse = [](const std::string& why) {
    return FormatResult<std::string>{{}, FormatError{FormatFault::PictureSize, 0, why}};
  };
  if (width == 0 || height == 0) return refuse("an empty picture cannot be a PNG");
  if (indices.size() != static_cast<size_t>(width) * height) return refuse("wrong pixel count");
  if (palette.empty() || palette.size() > 256) return refuse("a PNG palette has 1..256 colours");

  std::string out(reinterpret_cast<const char*>(kPngSignature.data()), kPngSignature.size());
  const auto chunk = [&out](const char* type, const std::string& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    // An offset and not a pointer, since `out` may move as it grows. The checksum starts here, at
    // the type, hence the 4 added to the data size.
    const size_t start = out.size();
    out += type;
    out += data;
    PutBe32(out, Crc(reinterpret_cast<const uint8_t*>(out.data() + start), data.size() + 4));
  };
  std::string header;
  PutBe32(header, width);
  PutBe32(header, height);
  // The length is given because the text holds zero bytes, where a plain C string would end. With
  // the two sizes it makes up the 13 bytes ReadChunks asks for.
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, indexed, no interlace
  chunk("IHDR", header);
  std::string plte;
  for (const Rgb8& c : palette) {
    plte.push_back(static_cast<char>(c.r));
    plte.push_back(static_cast<char>(c.g));
    plte.push_back(static_cast<char>(c.b));
  }
  chunk("PLTE", plte);
  // Every row unfiltered, as libpng writes indexed pictures.
  std::string rows;
  rows.reserve(static_cast<size_t>(width + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    // The filter byte that leads each row; 0 means the row is stored as it is.
    rows.push_back('\0');
    rows.append(reinterpret_cast<const char*>(indices.data()) + static_cast<size_t>(y) * width,
                width);
  }
  std::string packed, why;
  if (!Deflate(rows, ZlibFormat::Zlib, &packed, &why)) return refuse("deflate: " + why);
  chunk("IDAT", packed);
  chunk("IEND", "");
  return {std::move(out), {}};
}

}  // namespace tovik
