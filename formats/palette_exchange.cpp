/*
 * Recognises a palette file of another program, decodes it and brings it to the 6-bit entries of
 * the table. DecodeAnyPalette looks at marks in the contents first, then at the name's ending,
 * then at the length, and hands the bytes to one decoder. The 8-bit formats pass through
 * RoundedTo6, while PAL components are copied unchanged. A decoder's refusal ends the attempt; no
 * second format is tried after it.
 */
#include "formats/palette_exchange.h"

#include <algorithm>

#include "formats/act.h"
#include "formats/gpl.h"
#include "formats/jasc.h"
#include "formats/pal.h"
#include "formats/png_image.h"
#include "model/colour.h"

namespace tovik {

namespace {

FormatResult<ForeignPalette> FromColours(PaletteFormat format, FormatResult<Rgb8Palette> decoded) {
  if (!decoded.ok()) return {{}, decoded.error};
  return {ForeignPalette{format, RoundedTo6(*decoded.value)}, {}};
}

// An indexed picture gives its own palette in its own order, with alpha dropped. Any other picture
// has its colours chosen from the pixels by PaletteOfPicture, which can refuse too.
FormatResult<ForeignPalette> FromPng(ByteSpan bytes) {
  FormatResult<PngPicture> png = DecodePng(bytes, kMaxPalettePicturePixels);
  if (!png.ok()) return {{}, png.error};
  const PngPicture& p = *png.value;
  if (p.indexed) {
    Rgb8Palette colours;
    for (const Rgba8& c : p.palette) colours.push_back({c.r, c.g, c.b});
    return {ForeignPalette{PaletteFormat::PngPalette, RoundedTo6(colours)}, {}};
  }
  FormatResult<PaletteEntries> chosen = PaletteOfPicture(p.pixels);
  if (!chosen.ok()) return {{}, chosen.error};
  return {ForeignPalette{PaletteFormat::PngColours, std::move(*chosen.value)}, {}};
}

// Replaces DecodePal's message because the JASC mark has already been looked for by the time this
// runs, so the text can rule out both kinds of PAL file.
FormatResult<ForeignPalette> FromPal(ByteSpan bytes) {
  FormatResult<Palette> pal = DecodePal(bytes);
  if (!pal.ok()) {
    return {{}, FormatError{FormatFault::WrongLength, bytes.size(), "neither JASC nor 768 bytes"}};
  }
  return {ForeignPalette{PaletteFormat::Pal, PaletteEntries(pal.value->begin(), pal.value->end())},
          {}};
}

}  // namespace

Rgb8Palette DisplayColours(const Palette& pal) {
  Rgb8Palette colours(kPalEntries);
  for (int i = 0; i < kPalEntries; ++i) {
    colours[i] = {colour::Expand6To8(pal[i][0]), colour::Expand6To8(pal[i][1]),
                  colour::Expand6To8(pal[i][2])};
  }
  return colours;
}

PaletteEntries RoundedTo6(const Rgb8Palette& colours) {
  PaletteEntries entries;
  entries.reserve(colours.size());
  for (const Rgb8& c : colours) {
    entries.push_back({static_cast<int16_t>(colour::Nearest6(c.r)),
                       static_cast<int16_t>(colour::Nearest6(c.g)),
                       static_cast<int16_t>(colour::Nearest6(c.b))});
  }
  return entries;
}

// The ending in capitals, without its dot, or empty when there is none. Only the part after the
// last slash or backslash counts: "a.b/sky.Act" gives "ACT", but "a.b/sky" gives nothing. Only a
// to z are raised, so the locale plays no part.
std::string NameEnding(std::string_view name) {
  const size_t separator = name.find_last_of("/\\");
  const std::string_view tail =
      separator == std::string_view::npos ? name : name.substr(separator + 1);
  const size_t dot = tail.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ending(tail.substr(dot + 1));
  for (char& c : ending) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return ending;
}

const char* PaletteFormatName(PaletteFormat format) {
  switch (format) {
    case PaletteFormat::Gpl:
      return "GIMP palette";
    case PaletteFormat::Jasc:
      return "JASC palette";
    case PaletteFormat::Act:
      return "ACT palette";
    case PaletteFormat::PngPalette:
      return "PNG palette";
    case PaletteFormat::PngColours:
      return "picture's colours";
    case PaletteFormat::Pal:
      // Leaves the switch for the return below it, so the function returns a name on every path.
      break;
  }
  return "PAL file";
}

FormatResult<ForeignPalette> DecodeAnyPalette(ByteSpan bytes, std::string_view name) {
  // Marks outrank the name, so a PNG picture named "sky.pal" is still read as a PNG.
  if (HasPngSignature(bytes)) return FromPng(bytes);
  if (HasGplMark(bytes)) return FromColours(PaletteFormat::Gpl, DecodeGpl(bytes));
  if (HasJascMark(bytes)) return FromColours(PaletteFormat::Jasc, DecodeJasc(bytes));
  const std::string ending = NameEnding(name);
  // Reached without the mark, so DecodeGpl refuses here; the ending only makes the error speak of
  // a GIMP palette.
  if (ending == "GPL") return FromColours(PaletteFormat::Gpl, DecodeGpl(bytes));
  if (ending == "ACT") return FromColours(PaletteFormat::Act, DecodeAct(bytes));
  if (ending == "PNG") return FromPng(bytes);
  if (ending == "PAL") return FromPal(bytes);
  if (bytes.size() == kActSizeWithCount) return FromColours(PaletteFormat::Act, DecodeAct(bytes));
  if (bytes.size() == kPalFileSize) {
    // At 768 bytes the length fits both PAL and ACT, so the values decide. If all are below 64
    // they are taken as 6-bit and kept; a single 64 or more makes the file ACT, and every
    // component is rounded from 8 bits. A file with the ending PAL never gets here.
    const bool six_bit = std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 64; });
    if (six_bit) return FromPal(bytes);
    return FromColours(PaletteFormat::Act, DecodeAct(bytes));
  }
  return {{}, FormatError{FormatFault::NotPalette, 0, "not a palette tovik reads"}};
}

}  // namespace tovik
