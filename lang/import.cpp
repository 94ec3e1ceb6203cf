// IMPORT table,NAME[,option]: a palette from any format other programs
// keep one in, a bitmap from a PNG mapped onto the current palette, a
// colour map from a 256 x 32 indexed PNG. The table changes only after the
// whole file was read and checked.
#include <optional>
#include <string>
#include <vector>

#include "files/exchange_io.h"
#include "formats/palette_exchange.h"
#include "formats/png_image.h"
#include "lang/exchange.h"
#include "lang/exchange_args.h"
#include "lang/picture_map.h"
#include "lang/pictures.h"
#include "lang/statements.h"
#include "model/whole_bitmap.h"

namespace tovik {

namespace {

void ImportPalette(Workspace& ws, const ExchangeArguments& a, const std::string& data,
                   Outcome& out) {
  FormatResult<ForeignPalette> read = DecodeAnyPalette(AsBytes(data), a.name);
  if (!read.ok()) {
    out.Message(FileMessage(a.name, read.error->what));
    return;
  }
  // A palette of fewer colours fills the first entries and leaves the rest.
  const PaletteEntries& entries = read.value->entries;
  for (size_t i = 0; i < entries.size(); ++i) ws.PAL[i] = entries[i];
  MarkUnsaved(ws, TableId::Pal);
  out.changed.Add(TableId::Pal);
  out.upload_palette = true;
  out.Notice(std::to_string(entries.size()) + " colours read (" +
             PaletteFormatName(read.value->format) + ")");
}

std::string Size(const PngHeader& h) {
  return std::to_string(h.width) + " x " + std::to_string(h.height);
}

// What keeps a picture out of the bitmap or the colour map: "" when nothing.
// A bitmap takes a picture of any size up to kMostBitmapSide a side: the
// table shows its bottom-left part and the rest is kept whole beside it.
constexpr uint32_t kMostBitmapSide = 4096;
std::string BitmapRefusal(const PngHeader& h) {
  return h.width > kMostBitmapSide || h.height > kMostBitmapSide
             ? Size(h) + ", over " + std::to_string(kMostBitmapSide) + " x " +
                   std::to_string(kMostBitmapSide)
             : "";
}
std::string ColourMapRefusal(const PngHeader& h) {
  if (!h.indexed) return "true colour, not indices";
  return h.width != uint32_t{kColours} || h.height != uint32_t{kLevels} ? Size(h) + ", not 256 x 32"
                                                                        : "";
}

// The picture of a PNG that `refusal` lets in, judged by its header before
// any pixel is unpacked; nullopt after a refusal reported into `out`.
std::optional<PngPicture> ReadPicture(const ExchangeArguments& a, const std::string& data,
                                      PngHeaderCheck refusal, Outcome& out) {
  // Both refusals keep the picture within the largest a bitmap takes (a
  // colour map's is far smaller).
  constexpr uint64_t kMostPixels = uint64_t{kMostBitmapSide} * kMostBitmapSide;
  FormatResult<PngPicture> png = DecodePng(AsBytes(data), kMostPixels, refusal);
  if (!png.ok()) {
    out.Message(FileMessage(a.name, png.error->what));
    return std::nullopt;
  }
  return std::move(png.value);
}

void ImportBitmap(Workspace& ws, const ExchangeArguments& a, const std::string& data,
                  Outcome& out) {
  const std::optional<PngPicture> picture = ReadPicture(a, data, BitmapRefusal, out);
  if (!picture) return;
  const PngPicture& p = *picture;
  const MappedPicture m =
      MapToPalette(p, ws.PAL, a.option == "DITHER" ? Dither::FloydSteinberg : Dither::None);
  // The old picture goes as LOAD BM clears it, then the new one comes in
  // upright: the picture's top row is the bitmap's highest row.
  for (int r = 0; r < kBmMaxSizeY; ++r) ws.BM[r].fill(0);
  PutWholeBitmap(ws, static_cast<int32_t>(p.width), static_cast<int32_t>(p.height),
                 FileOrderColumns(p.width, p.height, m.indices));
  MarkUnsaved(ws, TableId::Bm);
  out.changed.Add(TableId::Bm);
  out.Notice(m.kept_indices ? "Same palette: indices kept"
                            : InexactNote(m.inexact, p.PixelCount()));
}

void ImportColourMap(Workspace& ws, const ExchangeArguments& a, const std::string& data,
                     Outcome& out) {
  const std::optional<PngPicture> picture = ReadPicture(a, data, ColourMapRefusal, out);
  if (!picture) return;
  // The pixel indices are the entries, row by row from level 0; the HL row
  // is no part of the picture and stays.
  const std::vector<uint8_t>& indices = picture->indices;
  for (int i = 0; i < kHlBase; ++i) ws.CMP[i] = indices[i];
  MarkUnsaved(ws, TableId::Cmp);
  out.changed.Add(TableId::Cmp);
}

// IMPORT's work once its arguments are read.
void ImportInto(Workspace& ws, FileSystem& fs, const ExchangeArguments& a, Outcome& out) {
  if (!a.kind) {
    out.Message("Import " + a.table + "? PAL, CMP or BM");
    return;
  }
  // The option is checked before the file is looked at.
  const bool bitmap = a.kind == FileKind::Bitmap;
  if (!a.option.empty() && !(bitmap && a.option == "DITHER")) {
    out.Message(BadOptionMessage(Keyword::Import, a, bitmap ? "DITHER or nothing" : "no option"));
    return;
  }
  std::string data;
  if (!ReadForeignFile(fs, a.name, out, &data)) return;
  if (a.kind == FileKind::Palette) {
    ImportPalette(ws, a, data, out);
  } else if (bitmap) {
    ImportBitmap(ws, a, data, out);
  } else {
    ImportColourMap(ws, a, data, out);
  }
}

}  // namespace

Outcome ExecuteImport(const StatementCall& call) {
  Outcome out;
  const std::optional<ExchangeArguments> a = ReadExchangeArguments(call.arguments, out);
  if (!a) return out;
  ImportInto(call.ws, call.fs, *a, out);
  return out;
}

Outcome ImportFile(Workspace& ws, FileSystem& fs, FileKind kind, const std::string& name) {
  Outcome out;
  ImportInto(ws, fs, ExchangeArguments{FileTableOf(kind).word, name, "", kind}, out);
  return out;
}

}  // namespace tovik
