// EXPORT table,NAME[,option]: the palette, the colour map or the bitmap as
// a file other programs read. The table and the name's ending choose the
// format; nothing in the workspace changes.
#include <string>

#include "files/exchange_io.h"
#include "formats/act.h"
#include "formats/gpl.h"
#include "formats/jasc.h"
#include "formats/palette_exchange.h"
#include "formats/png_image.h"
#include "lang/exchange.h"
#include "lang/exchange_args.h"
#include "lang/pictures.h"

namespace tovik {

namespace {

// The name of a palette inside a GIMP file: the file's name without its
// folder and its ending.
std::string PaletteTitle(const std::string& name) {
  const size_t separator = name.find_last_of("/\\");
  std::string tail = separator == std::string::npos ? name : name.substr(separator + 1);
  const size_t dot = tail.rfind('.');
  if (dot != std::string::npos && dot > 0) tail.resize(dot);
  return tail;
}

bool EncodePicture(const IndexedPicture& p, const Workspace& ws, std::string* data,
                   std::string* error) {
  FormatResult<std::string> png =
      EncodeIndexedPng(p.width, p.height, p.indices, DisplayColours(ws.PAL));
  if (!png.ok()) {
    *error = png.error->what;
    return false;
  }
  *data = std::move(*png.value);
  return true;
}

// The file of a palette export, or a refusal in `out`.
bool PaletteFile(const Workspace& ws, const ExchangeArguments& a, Outcome& out, std::string* data) {
  const std::string ending = NameEnding(a.name);
  const Rgb8Palette colours = DisplayColours(ws.PAL);
  if (a.option == "JASC") {
    *data = EncodeJasc(colours);
    return true;
  }
  if (!a.option.empty()) {
    out.Message(BadOptionMessage(Keyword::Export, a, "JASC or nothing"));
    return false;
  }
  if (ending == "GPL") {
    *data = EncodeGpl(colours, PaletteTitle(a.name));
  } else if (ending == "ACT") {
    *data = EncodeAct(colours);
  } else if (ending == "PNG") {
    std::string error;
    if (!EncodePicture(PaletteSwatches(), ws, data, &error)) {
      out.Message(FileMessage(a.name, error));
      return false;
    }
  } else if (ending == "PAL") {
    // A .PAL name is the editor's own format, which SAVE PAL writes.
    out.Message(".PAL is SAVE PAL's; JASC needs ,JASC");
    return false;
  } else {
    out.Message("End it .GPL, .ACT or .PNG (or ,JASC)");
    return false;
  }
  return true;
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
  if (NameEnding(a.name) != "PNG") {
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
  } else if (ws.BmSizeX < 1 || ws.BmSizeY < 1) {
    out.Message("The bitmap is empty: nothing to export");
    return false;
  } else if (level == kAllLevels && glyphs == nullptr) {
    out.Message("No font for the level numbers");
    return false;
  } else {
    const bool made = level == kAllLevels ? LevelSheet(ws, glyphs, &picture, &error)
                                          : BitmapPicture(ws, level, &picture, &error);
    if (!made) {
      out.Message(error + kNotAColour);
      return false;
    }
  }
  if (!EncodePicture(picture, ws, data, &error)) {
    out.Message(FileMessage(a.name, error));
    return false;
  }
  return true;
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
