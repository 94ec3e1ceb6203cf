// The palette file: 256 entries of red, green and blue, one byte each, and
// nothing else; its length is its only mark.
#include <array>
#include <cstdint>

#include "editor/drawing.h"
#include "formats/formats.h"
#include "files/table_files.h"

namespace tovik {

namespace {

struct PalFileEntry {
  uint8_t red, green, blue;
};
using PalFile = std::array<PalFileEntry, kPalEntries>;
static_assert(sizeof(PalFileEntry) == 3);
constexpr size_t kPalFileSize = 768;
static_assert(sizeof(PalFile) == kPalFileSize);

}  // namespace

void ReadPal(Session& s, const std::string& name) {
  std::string data;
  if (!ReadFixedLengthFile(s, name, kPalFileSize, kNotPalMessage, &data)) return;
  for (int i = 0; i < kPalEntries; ++i) {
    const auto byte = [&](int component) {
      return static_cast<int16_t>(static_cast<uint8_t>(data[3 * i + component]));
    };
    // Every byte is kept as it is, 0..255; the display keeps its low 6 bits.
    s.display().SetPaletteEntry(i, byte(0), byte(1), byte(2));
    for (int c = 0; c < 3; ++c) s.ws.PAL[i][c] = byte(c);
  }
  if (s.ws.AutoTextColour == 1) PickTextColour(s);
  s.ws.PaletteUnsaved = false;
}

bool WritePal(Session& s, const std::string& name) {
  std::string data;
  data.reserve(kPalFileSize);
  for (const auto& entry : s.ws.PAL) {
    for (int16_t component : entry) {
      if (!AppendByte(s, component, &data)) return false;
    }
  }
  if (!WriteTableFile(s, name, data)) return false;
  s.ws.PaletteUnsaved = false;
  return true;
}

}  // namespace tovik
