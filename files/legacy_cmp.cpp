// The colour-map file: the 32 light levels of 256 entries and then the HL
// row, one byte per entry in table order; its length is its only mark.
#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/formats.h"
#include "files/table_files.h"

namespace tovik {

namespace {

struct CmpFile {
  std::array<std::array<uint8_t, kColours>, kLevels> levels;
  std::array<uint8_t, kHlEntries> hl;
};
constexpr size_t kCmpFileSize = 8320;
static_assert(sizeof(CmpFile) == kCmpFileSize);
static_assert(offsetof(CmpFile, hl) == kHlBase);
static_assert(kCmpFileSize == static_cast<size_t>(kCmpFileEntries));

}  // namespace

void ReadCmp(Session& s, const std::string& name) {
  std::string data;
  if (!ReadFixedLengthFile(s, name, kCmpFileSize, kNotCmpMessage, &data)) return;
  // File offset and table index are the same number; the spare entry after
  // the HL row is no part of the file and keeps its value.
  for (int i = 0; i < kCmpFileEntries; ++i) {
    s.ws.CMP[i] = static_cast<int16_t>(static_cast<uint8_t>(data[i]));
  }
  s.ws.ColourMapUnsaved = false;
}

bool WriteCmp(Session& s, const std::string& name) {
  std::string data;
  data.reserve(kCmpFileSize);
  for (int i = 0; i < kCmpFileEntries; ++i) {
    if (!AppendByte(s, s.ws.CMP[i], &data)) return false;
  }
  if (!WriteTableFile(s, name, data)) return false;
  s.ws.ColourMapUnsaved = false;
  return true;
}

}  // namespace tovik
