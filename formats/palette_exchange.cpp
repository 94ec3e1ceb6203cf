/*
 * Finds which palette format a file is in, decodes it through that format's table row, and
 * converts entries between 6-bit and 8-bit levels. DecodeAnyPalette settles on one row before
 * decoding. If that row's decoder refuses, no other row is tried and its error is the one
 * returned.
 */
#include "formats/palette_exchange.h"

#include "formats/file_formats.h"
#include "model/colour.h"

namespace tovik {

namespace {

// The first palette format whose file `bytes` are by their content, by a
// mark (`marked`) or by their length.
const FileFormat* SniffedPalette(ByteSpan bytes, bool marked) {
  // Table order decides when several rows accept the same bytes.
  for (const FileFormat& f : FileFormats()) {
    if (f.palette && (f.mark_length > 0) == marked && f.sniff(bytes)) return &f;
  }
  return nullptr;
}

}  // namespace

Rgb8Palette DisplayColours(std::span<const std::array<int16_t, 3>> entries) {
  Rgb8Palette colours;
  colours.reserve(entries.size());
  for (const auto& e : entries) {
    colours.push_back(
        {colour::Expand6To8(e[0]), colour::Expand6To8(e[1]), colour::Expand6To8(e[2])});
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

// Only the last path component is searched, so "DIR.X/Sample" has no ending, while "DIR.X/a.gpl"
// gives "GPL" without its dot.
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
    case PaletteFormat::Hex:
      return "HEX palette";
    case PaletteFormat::PaintTxt:
      return "Paint.NET palette";
    case PaletteFormat::Ase:
      return "ASE swatches";
    case PaletteFormat::Pal:
      break;
  }
  return "PAL file";
}

FormatResult<ForeignPalette> DecodeAnyPalette(ByteSpan bytes, std::string_view name) {
  // A mark of its own says more than a name; a name's ending more than a
  // length that several formats share.
  const FileFormat* format = SniffedPalette(bytes, true);
  if (format == nullptr) {
    format = FormatOfEnding(name);
    // A row without a palette, such as a colour map's, is dropped, and so is a shared ending whose
    // content does not fit; the search then goes on by content.
    if (format != nullptr && (!format->palette || (format->shared_ending && !format->sniff(bytes))))
      format = nullptr;
  }
  if (format == nullptr) format = SniffedPalette(bytes, false);
  if (format == nullptr) {
    return {{}, FormatError{FormatFault::NotPalette, 0, "not a palette tovik reads"}};
  }
  FormatResult<FileContent> read = format->decode(bytes);
  // A result with both a value and an error is not ok, so a partly read palette is dropped here.
  if (!read.ok()) return {{}, read.error};
  // Each way of choosing a row above demands that it holds a palette, so the optional is never
  // empty when dereferenced.
  const PaletteFormat kind =
      read.value->colours_chosen ? PaletteFormat::PngColours : *format->palette;
  return {ForeignPalette{kind, std::move(read.value->palette)}, {}};
}

}  // namespace tovik
