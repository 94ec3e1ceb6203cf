// EXPORT table,NAME[,option]: the palette, the colour map or the bitmap as
// a file other programs read. The table and the name's ending choose the
// format; nothing in the workspace changes.
#include <string>

#include "files/exchange_io.h"
#include "formats/file_formats.h"
#include "lang/exchange.h"
#include "lang/exchange_args.h"
#include "lang/pictures.h"
#include "model/whole_bitmap.h"

namespace tovik {

namespace {

// The file of `format` for `content`, or a refusal in `out`.
bool Encode(const FileFormat& format, const FileContent& content, const ExchangeArguments& a,
            Outcome& out, std::string* data) {
  FormatResult<std::string> encoded = format.encode(content, a.name);
  if (!encoded.ok()) {
    out.Message(FileMessage(a.name, encoded.error->what));
    return false;
  }
  *data = std::move(*encoded.value);
  return true;
}

// A picture shown through the current palette.
FileContent PictureContent(const Workspace& ws, IndexedPicture picture) {
  FileContent content;
  content.palette.assign(ws.PAL.begin(), ws.PAL.end());
  content.width = picture.width;
  content.height = picture.height;
  content.cells = std::move(picture.indices);
  return content;
}

// The format of a picture EXPORT writes: a name's ending that opens as the
// bitmap and is no file of the editor's own (.PNG); nullptr for another.
const FileFormat* PictureFormat(const std::string& name) {
  const FileFormat* format = FormatOfEnding(name);
  return format != nullptr && format->kind == FileKind::Bitmap && !format->native ? format
                                                                                  : nullptr;
}

// The file of a palette export, or a refusal in `out`.
bool PaletteFile(const Workspace& ws, const ExchangeArguments& a, Outcome& out, std::string* data) {
  FileContent palette;
  palette.palette.assign(ws.PAL.begin(), ws.PAL.end());
  if (a.option == "JASC") return Encode(FileFormatOf(FileFormatId::Jasc), palette, a, out, data);
  if (!a.option.empty()) {
    out.Message(BadOptionMessage(Keyword::Export, a, "JASC or nothing"));
    return false;
  }
  const FileFormat* format = FormatOfEnding(a.name);
  if (format != nullptr && format->native && format->kind == FileKind::Palette) {
    // A .PAL name is the editor's own format, which SAVE PAL writes.
    out.Message(".PAL is SAVE PAL's; JASC needs ,JASC");
    return false;
  }
  if (format == nullptr || format->native || !format->palette) {
    out.Message("End it .GPL/ACT/PNG/HEX/TXT/ASE or ,JASC");
    return false;
  }
  // A picture of the palette: its entries as swatches.
  if (format == PictureFormat(a.name)) palette = PictureContent(ws, PaletteSwatches());
  return Encode(*format, palette, a, out, data);
}

// The light level an EXPORT BM option names: kRawLevel for none, 0..31, or
// kAllLevels; false for any other option.
constexpr int kAllLevels = -2;
bool LevelOption(const std::string& option, int* level) {
  if (option.empty()) {
    *level = kRawLevel;
    return true;
  }
  if (option == "ALL") {
    *level = kAllLevels;
    return true;
  }
  if (option.size() > 2 || option.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *level = std::stoi(option);
  return *level < kLevels;
}

// Whether the sheet of every level of the bitmap is over kMostSheetPixels.
bool SheetTooLarge(const Workspace& ws) {
  return LevelSheetLayout(static_cast<uint32_t>(BitmapWidth(ws)),
                          static_cast<uint32_t>(BitmapHeight(ws)))
             .Pixels() > kMostSheetPixels;
}

bool PictureFile(const Workspace& ws, const ExchangeArguments& a, GlyphSource glyphs, Outcome& out,
                 std::string* data) {
  const bool bitmap = a.kind == FileKind::Bitmap;
  int level = kRawLevel;
  if (bitmap && !LevelOption(a.option, &level)) {
    out.Message(BadOptionMessage(Keyword::Export, a, "0..31 or ALL"));
    return false;
  }
  if (!bitmap && !a.option.empty()) {
    out.Message(BadOptionMessage(Keyword::Export, a, "no option"));
    return false;
  }
  const FileFormat* format = PictureFormat(a.name);
  if (format == nullptr) {
    out.Message("Export " + a.table + " as .PNG");
    return false;
  }
  IndexedPicture picture;
  std::string error;
  if (!bitmap) {
    if (const auto outside = ColourMapOutsideColours(ws)) {
      out.Message(*outside + kNotAColour);
      return false;
    }
    picture = ColourMapPicture(ws);
  } else if (BitmapWidth(ws) < 1 || BitmapHeight(ws) < 1) {
    out.Message("The bitmap is empty: nothing to export");
    return false;
  } else if (level == kAllLevels && glyphs == nullptr) {
    out.Message("No font for the level numbers");
    return false;
  } else if (level == kAllLevels && SheetTooLarge(ws)) {
    out.Message(std::to_string(BitmapWidth(ws)) + " x " + std::to_string(BitmapHeight(ws)) +
                " is too large for ALL");
    return false;
  } else {
    const bool made = level == kAllLevels ? LevelSheet(ws, glyphs, &picture, &error)
                                          : BitmapPicture(ws, level, &picture, &error);
    if (!made) {
      out.Message(error + kNotAColour);
      return false;
    }
  }
  FileContent content = PictureContent(ws, std::move(picture));
  // A bitmap larger than the table is written quickly rather than small.
  content.quick = bitmap && ws.BmWhole != nullptr;
  return Encode(*format, content, a, out, data);
}

}  // namespace

Outcome ExecuteExport(const StatementCall& call) {
  const Workspace& ws = call.ws;
  Outcome out;
  const std::optional<ExchangeArguments> a = ReadExchangeArguments(call.arguments, out);
  if (!a) return out;
  std::string data;
  bool made = false;
  if (a->kind == FileKind::Palette) {
    made = PaletteFile(ws, *a, out, &data);
  } else if (a->kind) {
    made = PictureFile(ws, *a, call.glyphs, out, &data);
  } else {
    out.Message("Export " + a->table + "? PAL, CMP or BM");
  }
  if (made) WriteForeignFile(call.fs, a->name, data, out);
  return out;
}

}  // namespace tovik
