// PNG files of every kind for the tests: written by libpng's own writer
// (grey, grey and alpha, RGB, RGBA, indexed, 1 to 16 bits, interlaced,
// tRNS), and chunks put together by hand for damaged ones.
#pragma once

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

namespace tovik::test {

struct SamplePng {
  uint32_t width = 1;
  uint32_t height = 1;
  int colour_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  bool interlaced = false;
  // The rows as libpng takes them, packed, top first.
  std::vector<uint8_t> rows;
  std::vector<png_color> palette;      // PNG_COLOR_TYPE_PALETTE
  std::vector<uint8_t> palette_alpha;  // tRNS of a palette
  bool grey_transparent = false;       // tRNS of a grey picture: `transparent_grey`
  uint16_t transparent_grey = 0;
};

namespace detail {

struct SampleSink {
  std::string* out;
};

inline void SampleWrite(png_structp png, png_bytep data, size_t n) {
  static_cast<SampleSink*>(png_get_io_ptr(png))->out->append(reinterpret_cast<char*>(data), n);
}
inline void SampleFlush(png_structp) {}

inline bool WriteSample(png_structp png, png_infop info, const SamplePng& s, SampleSink* sink,
                        png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, SampleWrite, SampleFlush);
  png_set_IHDR(png, info, s.width, s.height, s.bit_depth, s.colour_type,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty()) {
    png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  }
  if (!s.palette_alpha.empty()) {
    png_set_tRNS(png, info, s.palette_alpha.data(), static_cast<int>(s.palette_alpha.size()),
                 nullptr);
  }
  if (s.grey_transparent) {
    png_color_16 grey{};
    grey.gray = s.transparent_grey;
    png_set_tRNS(png, info, nullptr, 0, &grey);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace detail

// The bytes of a row of `width` pixels in the sample's layout.
inline size_t SampleRowBytes(const SamplePng& s) {
  const int channels = s.colour_type == PNG_COLOR_TYPE_RGB          ? 3
                       : s.colour_type == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : s.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
  return (static_cast<size_t>(s.width) * channels * s.bit_depth + 7) / 8;
}

// The file, or "" when libpng refused the sample.
inline std::string WriteSamplePng(const SamplePng& s) {
  std::string out;
  detail::SampleSink sink{&out};
  std::vector<png_bytep> rows(s.height);
  std::vector<uint8_t> data = s.rows;
  data.resize(SampleRowBytes(s) * s.height);
  for (uint32_t y = 0; y < s.height; ++y) rows[y] = data.data() + y * SampleRowBytes(s);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool ok = detail::WriteSample(png, info, s, &sink, rows.data());
  png_destroy_write_struct(&png, &info);
  return ok ? out : std::string();
}

// An RGB picture of `w` x `h` pixels of many colours.
inline SamplePng RgbSample(uint32_t w, uint32_t h) {
  SamplePng s;
  s.width = w;
  s.height = h;
  for (uint32_t i = 0; i < w * h * 3; ++i) s.rows.push_back(static_cast<uint8_t>(i * 37));
  return s;
}

// A damaged PNG: `file` with the byte at `at` changed.
inline std::string Flipped(std::string file, size_t at) {
  file[at] = static_cast<char>(file[at] ^ 0x5A);
  return file;
}

// One chunk: its length, its type, its data and the CRC over type and data.
inline std::string PngChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  const uint32_t n = static_cast<uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(n >> shift));
  const std::string body = type + data;
  chunk += body;
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(crc >> shift));
  return chunk;
}

inline const std::string& PngSignature() {
  static const std::string signature("\x89PNG\r\n\x1a\n", 8);
  return signature;
}

// The data of an IHDR chunk.
inline std::string IhdrData(uint32_t width, uint32_t height, int bit_depth, int colour_type) {
  std::string d;
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) d.push_back(static_cast<char>(v >> shift));
  }
  d += {static_cast<char>(bit_depth), static_cast<char>(colour_type), 0, 0, 0};
  return d;
}

// zlib's stream of `raw` (the filtered rows of an IDAT).
inline std::string Deflated(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  out.resize(size);
  return out;
}

// zlib's stream of `rows` followed by `surplus_mib` MiB of zeros, made
// without deflating them: one MiB of zeros is deflated on its own (a full
// flush on each side, so it names nothing before it) and its blocks are
// repeated, with the checksum of the whole.
inline std::string DeflatedWithZerosAfter(const std::string& rows, size_t surplus_mib) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  const auto deflate_part = [&z](const std::string& in, int flush) {
    std::string out(compressBound(static_cast<uLong>(in.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    return out;
  };
  const std::string zeros(size_t{1} << 20, '\0');
  std::string stream("\x78\xda", 2);
  stream += deflate_part(rows, Z_FULL_FLUSH);
  const std::string block = deflate_part(zeros, Z_FULL_FLUSH);
  for (size_t i = 0; i < surplus_mib; ++i) stream += block;
  stream += deflate_part("", Z_FINISH);
  deflateEnd(&z);
  uLong sum =
      adler32(1, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size()));
  const uLong zeros_sum =
      adler32(1, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
  for (size_t i = 0; i < surplus_mib; ++i) {
    sum = adler32_combine(sum, zeros_sum, static_cast<z_off_t>(zeros.size()));
  }
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<char>(sum >> shift));
  return stream;
}

// A PNG whose chunks are split as a writer splits them: IDATs of 64 KiB.
inline std::string PngOfIdats(const std::string& ihdr, const std::string& before,
                              const std::string& stream) {
  std::string file = PngSignature() + PngChunk("IHDR", ihdr) + before;
  constexpr size_t kIdat = size_t{1} << 16;
  for (size_t at = 0; at < stream.size(); at += kIdat) {
    file += PngChunk("IDAT", stream.substr(at, kIdat));
  }
  return file + PngChunk("IEND", "");
}

// `count` zTXt chunks, each of which inflates to `inflated` bytes of text.
inline std::string CompressedTextChunks(size_t count, size_t inflated) {
  const std::string chunk =
      PngChunk("zTXt", std::string("Comment\0\0", 9) + Deflated(std::string(inflated, 'x')));
  std::string chunks;
  chunks.reserve(chunk.size() * count);
  for (size_t i = 0; i < count; ++i) chunks += chunk;
  return chunks;
}

}  // namespace tovik::test
