// REMAP BM,NAME: the bitmap's pixels taken as colours of the palette in
// NAME and each given the nearest colour of the current palette, so that a
// picture made for one palette shows the same on another.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "files/exchange_io.h"
#include "formats/palette_exchange.h"
#include "lang/exchange.h"
#include "lang/exchange_args.h"
#include "model/colour.h"
#include "model/whole_bitmap.h"

namespace tovik {

namespace {

bool SameColour(const std::array<int16_t, 3>& x, const std::array<int16_t, 3>& y) {
  return (x[0] & 63) == (y[0] & 63) && (x[1] & 63) == (y[1] & 63) && (x[2] & 63) == (y[2] & 63);
}

}  // namespace

Outcome ExecuteRemap(const StatementCall& call) {
  Workspace& ws = call.ws;
  FileSystem& fs = call.fs;
  Outcome out;
  const std::optional<ExchangeArguments> a = ReadExchangeArguments(call.arguments, out);
  if (!a) return out;
  if (a->kind != FileKind::Bitmap) {
    out.Message("Remap " + a->table + "? BM only");
    return out;
  }
  if (!a->option.empty()) {
    out.Message(BadOptionMessage(Keyword::Remap, *a, "no option"));
    return out;
  }
  if (const auto outside = BitmapOutsideColours(ws)) {
    out.Message(*outside + kNotAColour);
    return out;
  }
  std::string data;
  if (!ReadForeignFile(fs, a->name, out, &data)) return out;
  FormatResult<ForeignPalette> read = DecodeAnyPalette(AsBytes(data), a->name);
  if (!read.ok()) {
    out.Message(FileMessage(a->name, read.error->what));
    return out;
  }
  // The palette the picture was made for. One of fewer colours stands for
  // the first entries; the others are taken as the current ones, as IMPORT
  // PAL would leave them.
  Palette from = ws.PAL;
  const PaletteEntries& entries = read.value->entries;
  for (size_t i = 0; i < entries.size(); ++i) from[i] = entries[i];

  // Where each index goes: to itself when the current palette shows the
  // same colour there, else to the lowest entry of exactly that colour,
  // else to the entry nearest in Oklab.
  const colour::PaletteLab lab = colour::PaletteOklab(ws.PAL);
  std::array<uint8_t, kPalEntries> to{};
  std::array<bool, kPalEntries> inexact{};
  for (int v = 0; v < kPalEntries; ++v) {
    int target = -1;
    if (SameColour(from[v], ws.PAL[v])) target = v;
    for (int i = 0; i < kPalEntries && target < 0; ++i) {
      if (SameColour(from[v], ws.PAL[i])) target = i;
    }
    if (target < 0) {
      target = colour::NearestEntry(lab, colour::OklabOf6(from[v][0], from[v][1], from[v][2]));
      inexact[v] = true;
    }
    to[v] = static_cast<uint8_t>(target);
  }

  // The table's cells, then every pixel of a whole picture outside them:
  // the table's spare row and column stay as they are, and the pixels the
  // table's cells stand for are no part of the picture's count.
  size_t changed = 0, not_exact = 0;
  for (int r = 0; r < ws.BmSizeY; ++r) {
    for (int k = 0; k < ws.BmSizeX; ++k) {
      int16_t& cell = ws.BM[r][k];
      not_exact += inexact[cell] ? 1 : 0;
      changed += to[cell] != cell ? 1 : 0;
      cell = to[cell];
    }
  }
  std::array<size_t, kPalEntries> seen{};
  changed += MapPixelsOutsideTable(ws, to, &seen);
  for (int v = 0; v < kPalEntries; ++v) not_exact += inexact[v] ? seen[v] : 0;
  if (changed > 0) {
    MarkUnsaved(ws, TableId::Bm);
    out.changed.Add(TableId::Bm);
  }
  const size_t pixels =
      static_cast<size_t>(BitmapWidth(ws)) * static_cast<size_t>(BitmapHeight(ws));
  out.Notice(InexactNote(not_exact, pixels));
  return out;
}

}  // namespace tovik
