/*
 * Puts every file format behind one table, whose rows hold an ending, a test of the bytes, a
 * decoder and an encoder, and finds a row by id, by ending or by content. Decoders turn bytes into
 * a FileContent or pass on an error, and encoders do the reverse. Palettes are held there as 6-bit
 * levels, so the 8-bit formats are rounded on the way in and widened on the way out. Cells are
 * held row by row. The order of the rows matters to all three lookups.
 */
#include "formats/file_formats.h"

#include <algorithm>
#include <string>
#include <vector>

#include "formats/act.h"
#include "formats/ase.h"
#include "formats/bm.h"
#include "formats/cmp.h"
#include "formats/gpl.h"
#include "formats/hex.h"
#include "formats/jasc.h"
#include "formats/paint_txt.h"
#include "formats/pal.h"
#include "formats/png_image.h"
#include "model/colour.h"

namespace tovik {

namespace {

// The value is left empty, so a result holds either content or an error.
FormatResult<FileContent> Refused(const FormatError& error) { return {{}, error}; }

// Entries are taken over as they are, without a range check. Whoever calls this has already
// brought them to 6-bit levels or, for a PAL file, wants its bytes kept.
FormatResult<FileContent> Palette6(PaletteEntries entries) {
  FileContent content;
  content.palette = std::move(entries);
  return {std::move(content), {}};
}

Rgb8Palette ShownColours(const FileContent& content) { return DisplayColours(content.palette); }

// The palette formats of other programs: 8-bit colours, rounded to 6 bits.
template <FormatResult<Rgb8Palette> (*decode)(ByteSpan)>
FormatResult<FileContent> DecodeColours(ByteSpan bytes) {
  // The decoder is a template argument so that each format gets a plain function whose address
  // fits in the table. Rounding takes 128 to 128 * 63 / 255 = 31.6, so level 32.
  FormatResult<Rgb8Palette> decoded = decode(bytes);
  if (!decoded.ok()) return Refused(*decoded.error);
  return Palette6(RoundedTo6(*decoded.value));
}

// The name of a palette inside a GIMP file: the file's name without its
// folder and its ending.
std::string PaletteTitle(std::string_view name) {
  // Both kinds of slash part folders, whatever the platform.
  const size_t separator = name.find_last_of("/\\");
  std::string tail(separator == std::string_view::npos ? name : name.substr(separator + 1));
  const size_t dot = tail.rfind('.');
  // Only the last ending goes: "a/my.set.gpl" gives "my.set". A name that starts with its only
  // dot, such as ".gpl", is kept whole, as the title would be empty otherwise.
  if (dot != std::string::npos && dot > 0) tail.resize(dot);
  return tail;
}

// The one encoder that uses the file's name. The others take the parameter because the table
// stores a single function type.
FormatResult<std::string> EncodeGplFile(const FileContent& c, std::string_view name) {
  return {EncodeGpl(ShownColours(c), PaletteTitle(name)), {}};
}
FormatResult<std::string> EncodeJascFile(const FileContent& c, std::string_view) {
  return {EncodeJasc(ShownColours(c)), {}};
}
FormatResult<std::string> EncodeActFile(const FileContent& c, std::string_view) {
  return {EncodeAct(ShownColours(c)), {}};
}

// The format has no mark, so the values have to help: one byte of 64 or more is enough to leave a
// file of this size to the ACT row.
bool PalSniff(ByteSpan bytes) {
  return bytes.size() == kPalFileSize &&
         std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 64; });
}

FormatResult<FileContent> DecodePalFile(ByteSpan bytes) {
  FormatResult<Palette> pal = DecodePal(bytes);
  if (!pal.ok()) {
    // Replaces the decoder's own error, because .PAL is shared with JASC and the message has to
    // name both forms.
    return Refused(
        FormatError{FormatFault::WrongLength, bytes.size(), "neither JASC nor 768 bytes"});
  }
  return Palette6(PaletteEntries(pal.value->begin(), pal.value->end()));
}

FormatResult<std::string> EncodePalFile(const FileContent& c, std::string_view) {
  // Starts at zero, so a palette of 2 colours is written with its other entries black. Colours
  // past kPalEntries are left out.
  Palette pal{};
  std::copy_n(c.palette.begin(), std::min<size_t>(c.palette.size(), kPalEntries), pal.begin());
  return EncodePal(pal);
}

bool CmpSniff(ByteSpan bytes) { return bytes.size() == kCmpFileSize; }

FormatResult<FileContent> DecodeCmpFile(ByteSpan bytes) {
  FormatResult<CmpFileTable> cmp = DecodeCmp(bytes);
  if (!cmp.ok()) return Refused(*cmp.error);
  FileContent content;
  content.cells.assign(cmp.value->begin(), cmp.value->end());
  return {std::move(content), {}};
}

FormatResult<std::string> EncodeCmpFile(const FileContent& c, std::string_view) {
  ColourMap cmp{};
  // A shorter list of cells leaves the rest of the table at 0, and a longer one is cut.
  std::copy_n(c.cells.begin(), std::min<size_t>(c.cells.size(), kCmpFileEntries), cmp.begin());
  return EncodeCmp(cmp);
}

FormatResult<FileContent> DecodeBmFile(ByteSpan bytes) {
  FormatResult<BmPicture> bm = DecodeBm(bytes);
  if (!bm.ok()) return Refused(*bm.error);
  // The whole picture, row by row from its bottom row.
  const BmPicture& p = *bm.value;
  FileContent content;
  content.width = static_cast<uint32_t>(p.width);
  content.height = static_cast<uint32_t>(p.height);
  // Widened before the multiplication, so that the product is not worked out in 32 bits.
  content.cells.resize(static_cast<size_t>(content.width) * content.height);
  // The picture is stored by columns and the cells by rows. In one 3 wide and 2 high, column 1 of
  // row 1 moves from 1 * 2 + 1 = 3 to 1 * 3 + 1 = 4.
  for (uint32_t k = 0; k < content.width; ++k) {
    const uint8_t* column = p.pixels.data() + static_cast<size_t>(k) * content.height;
    for (uint32_t r = 0; r < content.height; ++r) {
      content.cells[static_cast<size_t>(r) * content.width + k] = column[r];
    }
  }
  return {std::move(content), {}};
}

FormatResult<std::string> EncodeBmFile(const FileContent& c, std::string_view) {
  // The whole picture, at any size the header can say.
  constexpr uint32_t kLargest = 65535;
  // Comes before the allocation and before the casts to int32_t, which can hold any side that
  // passes.
  if (c.width > kLargest || c.height > kLargest) {
    return {{},
            FormatError{FormatFault::PictureSize, 0,
                        std::to_string(c.width) + " x " + std::to_string(c.height) +
                            ": over 65535 x 65535"}};
  }
  // The reverse of the loop in DecodeBmFile. It reads width * height cells, so c.cells must hold
  // at least that many.
  std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height);
  for (uint32_t k = 0; k < c.width; ++k) {
    uint8_t* column = pixels.data() + static_cast<size_t>(k) * c.height;
    for (uint32_t r = 0; r < c.height; ++r)
      column[r] = c.cells[static_cast<size_t>(r) * c.width + k];
  }
  return {EncodeWholeBm(static_cast<int32_t>(c.width), static_cast<int32_t>(c.height), pixels), {}};
}

FormatResult<FileContent> DecodePngFile(ByteSpan bytes) {
  FormatResult<PngPicture> png = DecodePng(bytes, kMaxPalettePicturePixels);
  if (!png.ok()) return Refused(*png.error);
  PngPicture& p = *png.value;
  FileContent content;
  content.width = p.width;
  content.height = p.height;
  // An indexed picture brings its own palette and cells, and the order of its entries is kept so
  // that the indices still fit. The alpha of an entry is dropped.
  if (p.indexed) {
    Rgb8Palette colours;
    for (const Rgba8& c : p.palette) colours.push_back({c.r, c.g, c.b});
    content.palette = RoundedTo6(colours);
    content.cells = std::move(p.indices);
    return {std::move(content), {}};
  }
  // The pixels are moved away and must not be read after this. No cells are set on this path;
  // colours_chosen tells the caller that the palette was picked from the picture.
  FormatResult<PaletteEntries> chosen = PaletteOfPicture(std::move(p.pixels));
  if (!chosen.ok()) return Refused(*chosen.error);
  content.palette = std::move(*chosen.value);
  content.colours_chosen = true;
  return {std::move(content), {}};
}

// An indexed picture of its cells with its palette as the display shows it.
FormatResult<std::string> EncodePngFile(const FileContent& c, std::string_view) {
  return EncodeIndexedPng(c.width, c.height, c.cells, ShownColours(c),
                          c.quick ? PngDeflate::Fastest : PngDeflate::Smallest);
}

FormatResult<std::string> EncodeHexFile(const FileContent& c, std::string_view) {
  return {EncodeHex(ShownColours(c)), {}};
}
FormatResult<std::string> EncodePaintTxtFile(const FileContent& c, std::string_view) {
  return {EncodePaintTxt(ShownColours(c)), {}};
}
FormatResult<std::string> EncodeAseFile(const FileContent& c, std::string_view) {
  return {EncodeAse(ShownColours(c)), {}};
}

// Swatches of colours 0..1, each channel at the nearest 6-bit level, as an
// 8-bit channel is rounded.
FormatResult<FileContent> DecodeAseFile(ByteSpan bytes) {
  // Rounds once, straight from the float. Going through 8 bits could shift a level: 0.008 * 63 =
  // 0.504 gives 1, but 0.008 * 255 is rounded to 2, and 2 * 63 / 255 = 0.49 gives 0.
  FormatResult<std::vector<EncodedRgb>> decoded = DecodeAse(bytes);
  if (!decoded.ok()) return Refused(*decoded.error);
  PaletteEntries entries;
  for (const EncodedRgb& c : *decoded.value) {
    entries.push_back({static_cast<int16_t>(colour::NearestLevel(c.r)),
                       static_cast<int16_t>(colour::NearestLevel(c.g)),
                       static_cast<int16_t>(colour::NearestLevel(c.b))});
  }
  return Palette6(std::move(entries));
}

// Looks at the size alone, so it also accepts any 6-bit palette of 768 bytes. The PAL row has to
// come first.
bool ActSniff(ByteSpan bytes) {
  return bytes.size() == kActSize || bytes.size() == kActSizeWithCount;
}

// A row's place is its FileFormatId, and the first row that fits wins a search. For .PAL that is
// the editor's own format, not JASC.
constexpr FileFormat kFormats[] = {
    {FileFormatId::Pal, ".PAL", FileKind::Palette, true, PaletteFormat::Pal, 0, &PalSniff, false,
     &DecodePalFile, &EncodePalFile},
    // A JASC palette shares the ending of the editor's own.
    {FileFormatId::Jasc, ".PAL", FileKind::Palette, false, PaletteFormat::Jasc, kJascMark.size(),
     &HasJascMark, false, &DecodeColours<&DecodeJasc>, &EncodeJascFile},
    {FileFormatId::Cmp, ".CMP", FileKind::ColourMap, true, std::nullopt, 0, &CmpSniff, false,
     &DecodeCmpFile, &EncodeCmpFile},
    {FileFormatId::Bm, ".BM", FileKind::Bitmap, true, std::nullopt, kBmMarkSize, &HasBmMark, false,
     &DecodeBmFile, &EncodeBmFile},
    {FileFormatId::Gpl, ".GPL", FileKind::Palette, false, PaletteFormat::Gpl, kGplMark.size(),
     &HasGplMark, false, &DecodeColours<&DecodeGpl>, &EncodeGplFile},
    {FileFormatId::Act, ".ACT", FileKind::Palette, false, PaletteFormat::Act, 0, &ActSniff, false,
     &DecodeColours<&DecodeAct>, &EncodeActFile},
    // A picture opens as the bitmap; its palette is what IMPORT PAL takes.
    {FileFormatId::Png, ".PNG", FileKind::Bitmap, false, PaletteFormat::PngPalette,
     kPngSignatureSize, &HasPngSignature, false, &DecodePngFile, &EncodePngFile},
    // The swatch lists of palette sites and painting programs. A .HEX or
    // .TXT list has no mark; its first colour line is how it is known.
    {FileFormatId::Hex, ".HEX", FileKind::Palette, false, PaletteFormat::Hex, 0, &LooksLikeHex,
     false, &DecodeColours<&DecodeHex>, &EncodeHexFile},
    {FileFormatId::PaintTxt, ".TXT", FileKind::Palette, false, PaletteFormat::PaintTxt, 0,
     &LooksLikePaintTxt, true, &DecodeColours<&DecodePaintTxt>, &EncodePaintTxtFile},
    {FileFormatId::Ase, ".ASE", FileKind::Palette, false, PaletteFormat::Ase, kAseMarkSize,
     &HasAseMark, false, &DecodeAseFile, &EncodeAseFile},
};

// Runs at compile time, so a row put in the wrong place stops the build.
constexpr bool InIdOrder() {
  int i = 0;
  for (const FileFormat& f : kFormats) {
    if (static_cast<int>(f.id) != i++) return false;
  }
  return true;
}
static_assert(InIdOrder(), "row i of the formats is FileFormatId i");

}  // namespace

std::span<const FileFormat> FileFormats() { return kFormats; }

// Indexes without a bounds check, so the id must be one that has a row.
const FileFormat& FileFormatOf(FileFormatId id) { return kFormats[static_cast<int>(id)]; }

const FileFormat* FormatOfEnding(std::string_view name) {
  const std::string ending = NameEnding(name);
  for (const FileFormat& f : kFormats) {
    // Skips the dot of the row's ending, as NameEnding gives none. A name without an ending
    // matches no row and yields null.
    if (ending == f.ending + 1) return &f;
  }
  return nullptr;
}

const FileFormat* SniffFormat(ByteSpan bytes) {
  // Rows with a mark are tried first, since a size can match by chance: a PNG of exactly 772 bytes
  // would otherwise be taken by the ACT row, which stands before it.
  for (const bool marked : {true, false}) {
    for (const FileFormat& f : kFormats) {
      if ((f.mark_length > 0) == marked && f.sniff(bytes)) return &f;
    }
  }
  return nullptr;
}

}  // namespace tovik
