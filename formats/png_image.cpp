#include "formats/png_image.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tovik {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
static_assert(kPngSignature.size() == kPngSignatureSize);

// What libpng's hooks work with. libpng reports a failure by calling
// OnPngError, which jumps back to the setjmp of the stage that called into
// libpng; everything between them is plain data, with no destructor that
// the jump could skip.
struct PngHooks {
  const uint8_t* data = nullptr;  // reading: the file
  size_t size = 0;
  size_t at = 0;
  bool ended_early = false;
  // Set once every row is unpacked: where the file was then, and whether
  // the reading stopped there (kAfterRows on) rather than ended by itself.
  bool rows_complete = false;
  size_t rows_end = 0;
  bool stopped_after_rows = false;
  uint64_t rows_left = 0;        // rows of every pass still to come
  unsigned char* out = nullptr;  // writing: the file so far (malloc'd)
  size_t out_size = 0;
  size_t out_capacity = 0;
  char message[200] = {};
};

// libpng requires that an error handler does not return. The message is copied before the jump and
// cut to 199 characters and a terminator if it is longer.
void OnPngError(png_structp png, png_const_charp message) {
  auto* hooks = static_cast<PngHooks*>(png_get_error_ptr(png));
  std::snprintf(hooks->message, sizeof hooks->message, "%s", message);
  png_longjmp(png, 1);
}

// Passing an empty handler keeps libpng from printing its warnings to stderr, as its default
// handler does.
void OnPngWarning(png_structp, png_const_charp) {}

// What is read once the rows are complete: the end of the pixel data and
// its checksum, and the chunks after it up to IEND, within this much of the
// file. What lies further is not read: a stream that inflates to gigabytes
// of surplus after the rows costs at most a thousand times this.
constexpr size_t kAfterRows = 64 << 10;

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* hooks = static_cast<PngHooks*>(png_get_io_ptr(png));
  if (hooks->rows_complete && hooks->at + count - hooks->rows_end > kAfterRows) {
    hooks->stopped_after_rows = true;
    png_longjmp(png, 1);
  }
  if (count > hooks->size - hooks->at) {
    hooks->ended_early = true;
    png_error(png, "the file ends early");
  }
  std::memcpy(out, hooks->data + hooks->at, count);
  hooks->at += count;
}

void WriteToMemory(png_structp png, png_bytep data, size_t count) {
  auto* hooks = static_cast<PngHooks*>(png_get_io_ptr(png));
  if (hooks->out_capacity - hooks->out_size < count) {
    // Doubling keeps the number of reallocations low, and the second term covers a write larger
    // than that. With 4090 of 4096 bytes used, a write of 5000 gives max(8192, 9090, 4096) = 9090.
    const size_t capacity =
        std::max({hooks->out_capacity * 2, hooks->out_size + count, size_t{4096}});
    void* grown = std::realloc(hooks->out, capacity);
    // A failed realloc leaves the old block valid and still in `out`, so the jump out of here
    // loses nothing: ~PngWriteState frees it.
    if (grown == nullptr) png_error(png, "out of memory");
    hooks->out = static_cast<unsigned char*>(grown);
    hooks->out_capacity = capacity;
  }
  std::memcpy(hooks->out + hooks->out_size, data, count);
  hooks->out_size += count;
}

// With a null flush hook libpng would fall back to its own, which takes the I/O pointer for a
// FILE*.
void FlushNothing(png_structp) {}

// Called on each row libpng unpacks, before the row is copied out: after
// the last one, the file's place marks the end of the picture.
void CountRow(png_structp png, png_row_infop, png_bytep) {
  auto* hooks = static_cast<PngHooks*>(png_get_io_ptr(png));
  if (hooks->rows_left > 0 && --hooks->rows_left == 0) {
    hooks->rows_complete = true;
    hooks->rows_end = hooks->at;
  }
}

// How many rows libpng unpacks: the picture's height, or for an interlaced
// one the rows of each of its seven passes that has any pixel.
uint64_t RowsToUnpack(png_uint_32 width, png_uint_32 height, bool interlaced) {
  if (!interlaced) return height;
  uint64_t rows = 0;
  for (int pass = 0; pass < 7; ++pass) {
    if (PNG_PASS_COLS(width, pass) != 0) rows += PNG_PASS_ROWS(height, pass);
  }
  return rows;
}

// The chunks libpng keeps besides those of the picture itself (IHDR, PLTE,
// IDAT, IEND, and tRNS, the transparency): none. Text, profiles, and every
// other chunk are skipped with their checksums checked, and a chunk that
// would inflate or be kept is bounded.
constexpr png_uint_32 kChunkCacheMax = 16;
constexpr png_alloc_size_t kChunkMallocMax = 1 << 20;

void SkipChunksNotUsed(png_structp png) {
  static const png_byte kTransparency[] = {'t', 'R', 'N', 'S', '\0'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kTransparency, 1);
  png_set_chunk_cache_max(png, kChunkCacheMax);
  png_set_chunk_malloc_max(png, kChunkMallocMax);
}

// The reading side's libpng structures, released however the reading ends.
struct PngReadState {
  explicit PngReadState(ByteSpan bytes) {
    hooks.data = bytes.data();
    hooks.size = bytes.size();
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &hooks, OnPngError, OnPngWarning);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  // libpng keeps the address of `hooks`, so a copied state would have its callbacks working on the
  // hooks of another object.
  PngReadState(const PngReadState&) = delete;
  PngReadState& operator=(const PngReadState&) = delete;
  ~PngReadState() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
  // Must be true before ReadInfo runs, because png_jmpbuf and the calls after it need both
  // structures. The destructor copes with either one missing.
  bool ready() const { return png != nullptr && info != nullptr; }

  png_structp png = nullptr;
  png_infop info = nullptr;
  PngHooks hooks;
};

// What the chunks before the pixels say, as plain data.
struct PngInfo {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int colour_type = 0;
  bool interlaced = false;
  int palette_size = 0;
  std::array<Rgba8, 256> palette{};
};

// The first stage: the signature and every chunk up to the pixels. False
// when libpng gave up (its words are in the hooks' message).
bool ReadInfo(PngReadState& s, PngInfo* out) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &s.hooks, ReadFromMemory);
  // The size is the callers' to judge, against what their table holds;
  // libpng is left to refuse only what no PNG may be.
  png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  SkipChunksNotUsed(s.png);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // A fuzzer cannot mend checksums, so in its build they are not checked,
  // and its inputs reach the code behind them.
  png_set_crc_action(s.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(s.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(s.png, s.info);
  out->width = png_get_image_width(s.png, s.info);
  out->height = png_get_image_height(s.png, s.info);
  out->colour_type = png_get_color_type(s.png, s.info);
  out->interlaced = png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE;
  if (out->colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp plte = nullptr;
    int count = 0;
    if (png_get_PLTE(s.png, s.info, &plte, &count) == 0 || count < 1) {
      png_error(s.png, "no palette (PLTE) in an indexed picture");
    }
    out->palette_size = std::min(count, 256);
    for (int i = 0; i < out->palette_size; ++i) {
      out->palette[i] = {plte[i].red, plte[i].green, plte[i].blue, 255};
    }
    png_bytep alpha = nullptr;
    int alpha_count = 0;
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS) &&
        png_get_tRNS(s.png, s.info, &alpha, &alpha_count, nullptr) != 0 && alpha != nullptr) {
      for (int i = 0; i < std::min(alpha_count, out->palette_size); ++i)
        out->palette[i].a = alpha[i];
    }
  }
  return true;
}

// The second stage: the pixels, one byte an index or four an RGBA pixel,
// into `rows`, then the chunks after them (see kAfterRows).
bool ReadPixels(PngReadState& s, const PngInfo& info, size_t row_bytes, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s.png))) return s.hooks.stopped_after_rows;
  const bool indexed = info.colour_type == PNG_COLOR_TYPE_PALETTE;
  s.hooks.rows_left = RowsToUnpack(info.width, info.height, info.interlaced);
  png_set_read_user_transform_fn(s.png, CountRow);
  if (indexed) {
    png_set_packing(s.png);
  } else {
    png_set_expand(s.png);
    png_set_scale_16(s.png);
    png_set_gray_to_rgb(s.png);
    png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  if (png_get_rowbytes(s.png, s.info) != row_bytes) png_error(s.png, "unexpected row length");
  png_read_image(s.png, rows);
  png_read_end(s.png, nullptr);
  return true;
}

// Meaningful only after a stage has returned false. A short file is reported at its full size,
// other failures at the number of bytes libpng had taken by then.
FormatError PngFailure(const PngReadState& s) {
  if (s.hooks.ended_early) {
    return {FormatFault::TruncatedPng, s.hooks.size, "PNG ends early (truncated)"};
  }
  return {FormatFault::DamagedPng, s.hooks.at, std::string("bad PNG: ") + s.hooks.message};
}

FormatError NotPngError() { return {FormatFault::NotPng, 0, "not a PNG file"}; }

// The structures of the writing side and the bytes written so far.
struct PngWriteState {
  PngWriteState() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &hooks, OnPngError, OnPngWarning);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  PngWriteState(const PngWriteState&) = delete;
  PngWriteState& operator=(const PngWriteState&) = delete;
  ~PngWriteState() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    std::free(hooks.out);
  }
  bool ready() const { return png != nullptr && info != nullptr; }

  png_structp png = nullptr;
  png_infop info = nullptr;
  PngHooks hooks;
};

bool WriteIndexed(PngWriteState& s, png_uint_32 width, png_uint_32 height, png_const_colorp plte,
                  int plte_size, png_bytepp rows, PngDeflate deflate) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_write_fn(s.png, &s.hooks, WriteToMemory, FlushNothing);
  // zlib's level 1, Z_BEST_SPEED; without a level libpng writes zlib's default.
  if (deflate == PngDeflate::Fastest) png_set_compression_level(s.png, 1);
  png_set_IHDR(s.png, s.info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(s.png, s.info, plte, plte_size);
  png_write_info(s.png, s.info);
  png_write_image(s.png, rows);
  png_write_end(s.png, s.info);
  return true;
}

}  // namespace

bool HasPngSignature(ByteSpan bytes) {
  // The size test comes first because std::equal reads eight bytes from `bytes` without checking
  // its end.
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

FormatResult<PngPicture> DecodePng(ByteSpan bytes, uint64_t max_pixels, PngHeaderCheck check) {
  if (!HasPngSignature(bytes)) return {{}, NotPngError()};
  PngReadState s(bytes);
  if (!s.ready()) return {{}, FormatError{FormatFault::DamagedPng, 0, "out of memory"}};
  PngInfo info;
  if (!ReadInfo(s, &info)) return {{}, PngFailure(s)};
  PngPicture p;
  p.width = info.width;
  p.height = info.height;
  p.indexed = info.colour_type == PNG_COLOR_TYPE_PALETTE;
  if (check != nullptr) {
    if (std::string why = check(PngHeader{p.width, p.height, p.indexed}); !why.empty()) {
      return {{}, FormatError{FormatFault::PictureSize, 16, std::move(why)}};
    }
  }
  const uint64_t count = uint64_t{info.width} * info.height;
  if (count > max_pixels) {
    return {{},
            FormatError{FormatFault::PictureSize, 16,
                        std::to_string(info.width) + " x " + std::to_string(info.height) +
                            " is too large"}};
  }

  // The rows go straight into the picture: its indices, or its RGBA pixels,
  // which are four bytes each in the order libpng writes them.
  static_assert(sizeof(Rgba8) == 4 && offsetof(Rgba8, a) == 3);
  png_bytep first = nullptr;
  size_t row_bytes = p.width;
  if (p.indexed) {
    p.indices.resize(static_cast<size_t>(count));
    first = p.indices.data();
  } else {
    p.pixels.resize(static_cast<size_t>(count));
    first = reinterpret_cast<png_bytep>(p.pixels.data());
    row_bytes *= sizeof(Rgba8);
  }
  std::vector<png_bytep> rows(p.height);
  for (png_uint_32 y = 0; y < p.height; ++y) rows[y] = first + y * row_bytes;
  if (!ReadPixels(s, info, row_bytes, rows.data())) return {{}, PngFailure(s)};

  if (p.indexed) {
    p.palette.assign(info.palette.begin(), info.palette.begin() + info.palette_size);
    const auto past = std::find_if(p.indices.begin(), p.indices.end(),
                                   [&](uint8_t i) { return i >= info.palette_size; });
    if (past != p.indices.end()) {
      const size_t at = static_cast<size_t>(past - p.indices.begin());
      return {{},
              FormatError{FormatFault::BadPixelIndex, at,
                          "pixel " + std::to_string(at % p.width) + "," +
                              std::to_string(at / p.width) + " past the palette"}};
    }
  }
  return {std::move(p), {}};
}

FormatResult<std::string> EncodeIndexedPng(uint32_t width, uint32_t height,
                                           std::span<const uint8_t> indices,
                                           const Rgb8Palette& palette, PngDeflate deflate) {
  const auto refuse = [](const std::string& why) {
    return FormatResult<std::string>{{}, FormatError{FormatFault::PictureSize, 0, why}};
  };
  if (width == 0 || height == 0) return refuse("an empty picture cannot be a PNG");
  if (indices.size() != static_cast<size_t>(width) * height) return refuse("wrong pixel count");
  if (palette.empty() || palette.size() > 256) return refuse("a PNG palette has 1..256 colours");
  std::array<png_color, 256> plte{};
  for (size_t i = 0; i < palette.size(); ++i) {
    plte[i] = {palette[i].r, palette[i].g, palette[i].b};
  }
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) {
    // libpng copies each row before it filters it; the indices stay as they are.
    rows[y] = const_cast<png_bytep>(indices.data() + static_cast<size_t>(y) * width);
  }
  PngWriteState s;
  if (!s.ready()) return refuse("out of memory");
  if (!WriteIndexed(s, width, height, plte.data(), static_cast<int>(palette.size()), rows.data(),
                    deflate)) {
    return refuse(std::string("libpng: ") + s.hooks.message);
  }
  return {std::string(reinterpret_cast<const char*>(s.hooks.out), s.hooks.out_size), {}};
}

}  // namespace tovik
