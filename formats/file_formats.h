// The file formats the editor reads and writes, one row each, as an image
// library registers a format: the ending a name of it carries, the table a
// file of it opens into, how its content is recognised, and its codec. IMPORT
// PAL and REMAP read palettes through the rows, EXPORT writes through them,
// and the openers by ending (lang/open_file.h) are made from them; the
// editor's own three files are read and written for LOAD and SAVE by
// files/table_io.h, on the same codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format_result.h"
#include "formats/palette_exchange.h"
#include "formats/quantise.h"
#include "model/workspace.h"

namespace tovik {

// What a file of one of the formats holds, in the tables' terms.
struct FileContent {
  // A palette's colours, 1..256 entries of 0..63 (the editor's own palette
  // file: its bytes as they are); a picture's palette.
  PaletteEntries palette;
  // The palette was chosen for the colours of a true-colour picture, which
  // has no cells.
  bool colours_chosen = false;
  // A picture's palette indices, width x height, row by row: a PNG from its
  // top row, a bitmap from its bottom row (the table's row 0). A colour map
  // has its kCmpFileEntries entries in table order, and no width or height.
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> cells;
  // A picture to be written quickly rather than small (a PNG's deflate at
  // its fastest level): a large one.
  bool quick = false;
};

enum class FileFormatId { Pal, Jasc, Cmp, Bm, Gpl, Act, Png, Hex, PaintTxt, Ase };

struct FileFormat {
  FileFormatId id;
  const char* ending;  // ".PAL": upper case, with its dot
  FileKind kind;       // the table a file of this ending opens into
  bool native;         // the editor's own file, opened as LOAD opens it
  // What a palette read from such a file is called; none for a format that
  // holds no palette (a palette read from a true-colour PNG is PngColours).
  std::optional<PaletteFormat> palette;
  // Whether bytes are of this format by their content: by a mark of
  // `mark_length` bytes at their start, or (mark_length 0) by their length
  // or their first line of content, which a file of another format can
  // share.
  size_t mark_length;
  bool (*sniff)(ByteSpan bytes);
  // The ending is that of files of every kind (.TXT): a file of it is taken
  // for this format only when `sniff` knows its content, and opening by
  // ending and IMPORT treat any other as a file of no known ending.
  bool shared_ending;
  FormatResult<FileContent> (*decode)(ByteSpan bytes);
  // `name` is the file's name, which a GIMP palette keeps as its title. The
  // palette formats write the palette as the display shows it, entries past
  // the given ones black; the editor's own palette file its bytes.
  FormatResult<std::string> (*encode)(const FileContent& content, std::string_view name);
};

// Every format, the editor's own first; the first of two rows of one ending
// is the one a file of no mark is taken for.
std::span<const FileFormat> FileFormats();
const FileFormat& FileFormatOf(FileFormatId id);

// The first row of the ending of `name` (after its last dot, in any case);
// nullptr for an ending no row has.
const FileFormat* FormatOfEnding(std::string_view name);

// The row that recognises `bytes`: a mark first, then a length; nullptr
// when none does.
const FileFormat* SniffFormat(ByteSpan bytes);

}  // namespace tovik
