#include "platform/png.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

namespace tovik {
namespace {

// Larger pictures than this help nobody and only fill the disk.
constexpr int kMaxScale = 16;

// libpng reports its own failures through this hook; the message is kept
// for the caller and control goes back to the setjmp in EncodeRows.
void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error != nullptr) *error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void SetError(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}

// Holds what must be released however the encoding ends.
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

// libpng hands the encoded bytes here; they go to the end of the string
// given as the write pointer.
void AppendBytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), size);
}

void FlushNothing(png_structp) {}

// Encodes the picture into `out`; false when libpng gave up (its message
// went to the error hook).
// Kept apart from anything with a destructor, as longjmp skips those.
bool EncodeRows(png_structp png, png_infop info, std::string* out, int width, int height,
                int colour_type, const std::vector<std::vector<png_byte>>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (const auto& row : rows) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  return true;
}

// The rows as the bytes of a PNG file. Nothing is written anywhere: the
// caller puts the bytes into a file as it writes every other file.
bool EncodeRowsToBytes(int width, int height, int colour_type,
                       const std::vector<std::vector<png_byte>>& rows, std::string* png,
                       std::string* error) {
  PngWriter w;
  std::string png_message;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &png_message, OnPngError, OnPngWarning);
  if (w.png != nullptr) w.info = png_create_info_struct(w.png);
  if (w.png == nullptr || w.info == nullptr) {
    SetError(error, "out of memory");
    return false;
  }
  std::string bytes;
  // A half-encoded picture is of no use to anyone: `png` keeps what it held.
  if (!EncodeRows(w.png, w.info, &bytes, width, height, colour_type, rows)) {
    SetError(error, png_message);
    return false;
  }
  *png = std::move(bytes);
  return true;
}

}  // namespace

bool EncodePng(const Display& display, int scale, std::string* png, std::string* error) {
  if (scale < 1 || scale > kMaxScale) {
    SetError(error, "the scale must be a whole number from 1 to " + std::to_string(kMaxScale));
    return false;
  }
  // The text mode's 640 x 200 pixels are twice as tall as they are wide on
  // the screen, so its rows are written twice.
  const int x_scale = scale;
  const int y_scale = display.Mode() == DisplayMode::Text ? 2 * scale : scale;
  const int width = display.Width() * x_scale;
  const int height = display.Height() * y_scale;

  // The rows in 8-bit RGB through the palette registers.
  std::array<std::array<png_byte, 3>, 256> rgb{};
  for (int i = 0; i < 256; ++i) {
    const Rgb6& c = display.Palette()[i];
    rgb[i] = {Display::Expand6(c.r), Display::Expand6(c.g), Display::Expand6(c.b)};
  }
  std::vector<std::vector<png_byte>> rows;
  rows.reserve(static_cast<size_t>(height));
  for (int y = 0; y < display.Height(); ++y) {
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < display.Width(); ++x) {
      const auto& c = rgb[display.Pixel(x, y)];
      for (int k = 0; k < x_scale; ++k) {
        std::memcpy(&row[(static_cast<size_t>(x) * x_scale + k) * 3], c.data(), 3);
      }
    }
    for (int k = 0; k < y_scale; ++k) rows.push_back(row);
  }

  return EncodeRowsToBytes(width, height, PNG_COLOR_TYPE_RGB, rows, png, error);
}

bool EncodeRgbaPng(int width, int height, const std::vector<uint32_t>& argb, std::string* png,
                   std::string* error) {
  if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * height) {
    SetError(error, "the picture's size does not match its pixels");
    return false;
  }
  std::vector<std::vector<png_byte>> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    std::vector<png_byte>& row = rows[static_cast<size_t>(y)];
    row.resize(static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * width + x];
      png_byte* out = &row[static_cast<size_t>(x) * 4];
      out[0] = static_cast<png_byte>(p >> 16);
      out[1] = static_cast<png_byte>(p >> 8);
      out[2] = static_cast<png_byte>(p);
      out[3] = static_cast<png_byte>(p >> 24);
    }
  }
  return EncodeRowsToBytes(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rows, png, error);
}

}  // namespace tovik
