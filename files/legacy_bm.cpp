// The bitmap file: a 32-byte header, then the pixels column by column from
// the left, each column from the bottom row up, one palette index a byte.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "editor/messages.h"
#include "files/file_reader.h"
#include "files/file_system.h"
#include "formats/formats.h"
#include "files/table_files.h"

namespace tovik {

namespace {

struct BmHeader {
  uint8_t magic[4];
  uint8_t width[2];   // little-endian, low byte first
  uint8_t height[2];
  uint8_t unused1[6];
  uint8_t compression[2];  // 0: uncompressed
  uint8_t unused2[16];
};
static_assert(sizeof(BmHeader) == 32);
static_assert(offsetof(BmHeader, width) == 4);
static_assert(offsetof(BmHeader, height) == 6);
static_assert(offsetof(BmHeader, compression) == 14);
constexpr size_t kBmHeaderSize = sizeof(BmHeader);
constexpr std::array<char, 4> kBmMagic = {'B', 'M', ' ', 30};

// A two-byte field of a header that may end early: the bytes that are there
// count, the missing ones are 0.
int32_t Field16(const std::string& header, size_t offset) {
  const auto byte = [&](size_t i) {
    return i < header.size() ? static_cast<int32_t>(static_cast<uint8_t>(header[i])) : 0;
  };
  return byte(offset) + 256 * byte(offset + 1);
}

bool HasMagic(const std::string& header) {
  return header.size() >= kBmMagic.size() &&
         std::equal(kBmMagic.begin(), kBmMagic.end(), header.begin());
}

}  // namespace

void ReadBm(Session& s, const std::string& name) {
  std::string path;
  if (!ResolveForFile(s, name, &path)) return;
  if (!PathExists(s.files, path)) {
    ShowMessage(s, kNoFileMessage);
    return;
  }
  FileReader reader(s.files);
  std::string header;
  int code = reader.Open(path);
  if (!code) code = reader.ReadUpTo(kBmHeaderSize, &header);
  if (code) {
    FailureHandler(s, code);
    return;
  }
  if (!HasMagic(header)) {
    ShowMessage(s, kNotBmMessage);
    return;
  }
  ShowNote(s, kBmNote);
  const int32_t width = Field16(header, offsetof(BmHeader, width));
  const int32_t height = Field16(header, offsetof(BmHeader, height));
  // A width of 1 marks a file of several bitmaps (a one-pixel bitmap aside).
  if (width == 1 && height != 1) {
    ShowMessage(s, kMultipleBmMessage);
    return;
  }
  if (Field16(header, offsetof(BmHeader, compression)) != 0) {
    ShowMessage(s, kCompressedBmMessage);
    return;
  }

  // Only the columns that the table can hold are read (each whole, so that
  // the next one starts where it should); the rest of the file is dropped
  // unread. Sizes up to 65535 are no special case: the counting is wide.
  const size_t columns = static_cast<size_t>(std::min(width, int32_t{kBmColumns}));
  const size_t rows = static_cast<size_t>(std::min(height, int32_t{kBmRows}));
  const size_t wanted = columns * static_cast<size_t>(height);
  std::string pixels;
  if (header.size() == kBmHeaderSize && wanted > 0) {
    if (const int e = reader.ReadUpTo(wanted, &pixels)) {
      FailureHandler(s, e);
      return;
    }
  }
  // Cells that the file does not reach are cleared rather than left showing
  // an older picture through the gap.
  for (size_t k = 0; k < columns; ++k) {
    for (size_t r = 0; r < rows; ++r) {
      const size_t at = k * static_cast<size_t>(height) + r;
      s.ws.BM[r][k] = at < pixels.size() ? static_cast<int16_t>(static_cast<uint8_t>(pixels[at]))
                                         : int16_t{0};
    }
  }
  s.ws.BmSizeX = std::min(width, int32_t{kBmMaxSizeX});
  s.ws.BmSizeY = std::min(height, int32_t{kBmMaxSizeY});
  if (pixels.size() < wanted) {
    ShowMessage(s, kShortBmMessage);
    return;
  }
  s.ws.BitmapUnsaved = false;
}

bool WriteBm(Session& s, const std::string& header_source, const std::string& destination) {
  // Sizes only ever come from a file that was read, so they lie within the
  // table; the limits keep a write inside it whatever they hold.
  const int32_t size_x = std::clamp(s.ws.BmSizeX, int32_t{0}, int32_t{kBmMaxSizeX});
  const int32_t size_y = std::clamp(s.ws.BmSizeY, int32_t{0}, int32_t{kBmMaxSizeY});
  std::string pixels;
  pixels.reserve(static_cast<size_t>(size_x * size_y));
  for (int32_t k = 0; k < size_x; ++k) {
    for (int32_t r = 0; r < size_y; ++r) {
      if (!AppendByte(s, s.ws.BM[r][k], &pixels)) return false;
    }
  }

  // The header template: the bitmap file's own first 32 bytes when it is a
  // bitmap file, over a plain header that fills what a short file lacks. A
  // file that is no bitmap at all (a refused LOAD BM names it all the same)
  // gives nothing, and an absent one is not created.
  std::string header(kBmHeaderSize, '\0');
  std::copy(kBmMagic.begin(), kBmMagic.end(), header.begin());
  std::string source_path, source;
  if (!ResolveForFile(s, header_source, &source_path)) return false;
  const int source_code = ReadFileUpTo(s.files, source_path, kBmHeaderSize, &source);
  if (source_code != 0 && source_code != kFileNotFound) {
    FailureHandler(s, source_code);
    return false;
  }
  if (HasMagic(source)) std::copy(source.begin(), source.end(), header.begin());
  header[offsetof(BmHeader, width)] = static_cast<char>(size_x % 256);
  header[offsetof(BmHeader, width) + 1] = static_cast<char>(size_x / 256);
  header[offsetof(BmHeader, height)] = static_cast<char>(size_y % 256);
  header[offsetof(BmHeader, height) + 1] = static_cast<char>(size_y / 256);
  // The pixels written are uncompressed whatever the template said.
  header[offsetof(BmHeader, compression)] = 0;
  header[offsetof(BmHeader, compression) + 1] = 0;

  // The new file is never shorter than the old one: its bytes past the new
  // pixels are kept, as the editor always did. So a destination that cannot
  // be read is not replaced either, or its tail would be lost.
  std::string data = header + pixels;
  std::string path, old;
  if (!ResolveForFile(s, destination, &path)) return false;
  const int code = ReadWholeFile(s.files, path, &old);
  if (code != 0 && code != kFileNotFound) {
    FailureHandler(s, code);
    return false;
  }
  if (old.size() > data.size()) data.append(old, data.size(), std::string::npos);
  if (const int write_code = WriteWholeFile(s.files, path, data)) {
    FailureHandler(s, write_code);
    return false;
  }
  s.ws.BitmapUnsaved = false;
  return true;
}

}  // namespace tovik
