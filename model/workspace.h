// The one run-wide record that owns every table and value the editor edits.
//
// Every screen and every statement reads and changes these fields directly;
// nothing is copied between subsystems. Numbers are 16-bit signed unless the
// field says otherwise, because the tables hold the values a user can type and
// the files store them in bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/tables.h"
#include "model/whole_bitmap.h"

namespace tovik {

// Table ids as the command language numbers them; L row k has id k + 4.
enum class TableId : int16_t {
  None = -1,  // a target whose name was not recognised
  Constant = 0,
  Pal = 1,
  Cmp = 2,
  Hl = 3,
  L0 = 4,
  L1 = 5,
  L2 = 6,
  L3 = 7,
  Bm = 8,
};

// The status of parsing a statement; the messages live with statement entry.
enum class ParseStatus : int16_t {
  Ok = 0,
  SyntaxError = -1,
  Overflow = -2,
  UnknownTable = -3,
  FileNameTooLong = -4,
};

// A parsed operand: which table, and the first and last index on each axis.
// -1 in every field means "nothing parsed"; a table without a second axis
// leaves first2 and last2 at -1.
struct OperandDescriptor {
  int16_t table = 0;
  int16_t first1 = 0;
  int16_t last1 = 0;
  int16_t first2 = 0;
  int16_t last2 = 0;
};

inline constexpr int kHistorySlots = 16;
inline constexpr int kHistoryMax = 15;
inline constexpr int kCommandLineMax = 77;

// The tables that are files, as a reload, a save or a recovery speaks of
// them; each has its row in kFileTables below, in this order.
enum class FileKind { Palette, ColourMap, Bitmap };

// A set of tables, as a statement or a read reports what it changed.
class TableSet {
 public:
  constexpr TableSet() = default;
  constexpr TableSet(std::initializer_list<TableId> tables) {
    for (const TableId t : tables) Add(t);
  }
  constexpr void Add(TableId t) { bits_ |= Bit(t); }
  constexpr void Add(TableSet other) { bits_ |= other.bits_; }
  constexpr bool Has(TableId t) const { return (bits_ & Bit(t)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const TableSet&) const = default;

 private:
  static constexpr uint32_t Bit(TableId t) {
    return t == TableId::None ? 0u : 1u << static_cast<int>(t);
  }
  uint32_t bits_ = 0;
};

struct Workspace {
  Palette PAL{};
  ColourMap CMP{};
  LRowTable LRows{};
  BitmapCells BM{};
  int32_t BmSizeX = 0;
  int32_t BmSizeY = 0;
  // The bitmap's every pixel when it is larger than the table
  // (model/whole_bitmap.h); null when the table holds all of it. The table's
  // BmSizeX x BmSizeY cells stand for their place in it. It is never changed
  // in place: a new picture is a new object, so a copy of the workspace
  // shares it and the undo history sees a change by the pointer.
  std::shared_ptr<const WholeBitmap> BmWhole;
  std::array<int16_t, 256> ScratchTable{};
  // McRanges[component][0 low, 1 high].
  std::array<std::array<int16_t, 2>, 3> McRanges{};
  // Row 0 is the target of the last statement, row 1 its source.
  std::array<OperandDescriptor, 2> Descriptors{};

  int16_t CurrentColour = 0;
  int16_t TextColour = 0;
  int16_t AutoTextColour = 1;
  int16_t PreviewLightLevel = 31;
  int16_t BlinkIntervalIndex = 1;
  double BlinkInterval = 10000.0;

  std::string BaseName = "secbase";
  std::string PalFileName;
  std::string CmpFileName;
  std::string BmFileName = "SEC_CMP.bm";

  std::string CommandLine;
  int16_t CursorPosition = 0;
  std::array<std::string, kHistorySlots> CommandHistory{};
  int16_t HistoryCount = 0;
  int16_t HistoryPosition = 0;

  // Whether each file table differs from what was last read from or written
  // to a file, so that a run that ends abruptly can keep the edits. The
  // edit history sets them after every edit from what the file layer
  // reported (editor/edit_history.h); a statement's MarkUnsaved only shows a
  // change before its edit ends.
  bool PaletteUnsaved = false;
  bool ColourMapUnsaved = false;
  bool BitmapUnsaved = false;
};

// The two cursor-blink intervals that F6 toggles between, in seconds.
inline constexpr std::array<double, 2> kBlinkIntervals = {0.25, 10000.0};

// TableNames numbered 1..8 (index 0 unused).
inline constexpr std::array<const char*, 9> TableNames = {"",   "PAL", "CMP", "HL", "L0",
                                                          "L1", "L2",  "L3",  "BM"};

// The L row table id of row k (0..3).
inline TableId LRowId(int k) { return static_cast<TableId>(static_cast<int>(TableId::L0) + k); }

// The lowest palette entry with the largest red + green + blue.
int BrightestEntry(const Palette& pal);

// Whether descriptor row 0, the target of the last statement, is the
// palette: its statement's end uploads the palette to the display.
inline bool TargetIsPalette(const Workspace& ws) {
  return ws.Descriptors[0].table == static_cast<int16_t>(TableId::Pal);
}

// Where a table's entries lie: every table is an array of arrays of
// int16_t without padding, so its entries lie one after another and the
// undo history, the page's kept work and its hash take them as one run.
struct TableEntries {
  std::span<int16_t> (*of)(Workspace& ws);
  std::span<const int16_t> (*of_const)(const Workspace& ws);

  std::span<int16_t> operator()(Workspace& ws) const { return of(ws); }
  std::span<const int16_t> operator()(const Workspace& ws) const { return of_const(ws); }
};

template <typename Table>
std::span<int16_t> AsEntries(Table& table) {
  static_assert(std::is_standard_layout_v<Table> && sizeof(Table) % sizeof(int16_t) == 0);
  return {reinterpret_cast<int16_t*>(&table), sizeof(Table) / sizeof(int16_t)};
}
template <typename Table>
std::span<const int16_t> AsEntries(const Table& table) {
  static_assert(std::is_standard_layout_v<Table> && sizeof(Table) % sizeof(int16_t) == 0);
  return {reinterpret_cast<const int16_t*>(&table), sizeof(Table) / sizeof(int16_t)};
}

static_assert(sizeof(Palette) == sizeof(int16_t) * kPalEntries * 3);
static_assert(sizeof(ColourMap) == sizeof(int16_t) * kCmpEntries);
static_assert(sizeof(LRowTable) == sizeof(int16_t) * kLRowCount * 256);
static_assert(sizeof(BitmapCells) == sizeof(int16_t) * kBmRows * kBmColumns);

// Copies the entries of a table onto the same table of another workspace.
inline void CopyEntries(std::span<const int16_t> from, std::span<int16_t> to) {
  std::copy(from.begin(), from.end(), to.begin());
}

// The entries of the workspace's member `table` (&Workspace::PAL, say).
template <auto table>
inline constexpr TableEntries kEntriesOf = {
    [](Workspace& ws) { return AsEntries(ws.*table); },
    [](const Workspace& ws) { return AsEntries(ws.*table); }};

// One table that is a file: everything the editor keeps per file, and
// where it lives in the workspace. The undo history, recovery, the window
// title, SAVE and LOAD, the page's kept work and its hash walk these rows
// instead of naming the tables, so a new table that is a file is a new
// FileKind, its members in Workspace and one row here.
struct FileTable {
  FileKind kind;
  TableId id;                 // its id in the statements
  const char* word;           // its name in the statements: "PAL"
  const char* what;           // its name in the words of messages: "palette"
  const char* fallback_name;  // a name for its file when it has none: "palette.PAL"
  TableSet changes;           // what a change of its entries changes (the HL row with CMP)
  TableEntries entries;
  int32_t Workspace::*size_x;  // its size, for a table that has one; else nullptr
  int32_t Workspace::*size_y;
  // Its whole picture when it is larger than its entries show; else nullptr.
  std::shared_ptr<const WholeBitmap> Workspace::*whole;
  std::string Workspace::*name;  // the name the workspace knows its file by
  bool Workspace::*unsaved;      // whether it differs from its file
};

inline constexpr std::array<FileTable, 3> kFileTables = {{
    {FileKind::Palette,
     TableId::Pal,
     "PAL",
     "palette",
     "palette.PAL",
     {TableId::Pal},
     kEntriesOf<&Workspace::PAL>,
     nullptr,
     nullptr,
     nullptr,
     &Workspace::PalFileName,
     &Workspace::PaletteUnsaved},
    {FileKind::ColourMap,
     TableId::Cmp,
     "CMP",
     "colour map",
     "colourmap.CMP",
     {TableId::Cmp, TableId::Hl},
     kEntriesOf<&Workspace::CMP>,
     nullptr,
     nullptr,
     nullptr,
     &Workspace::CmpFileName,
     &Workspace::ColourMapUnsaved},
    {FileKind::Bitmap,
     TableId::Bm,
     "BM",
     "bitmap",
     "bitmap.BM",
     {TableId::Bm},
     kEntriesOf<&Workspace::BM>,
     &Workspace::BmSizeX,
     &Workspace::BmSizeY,
     &Workspace::BmWhole,
     &Workspace::BmFileName,
     &Workspace::BitmapUnsaved},
}};

constexpr bool RowsInKindOrder() {
  for (size_t k = 0; k < kFileTables.size(); ++k) {
    if (static_cast<size_t>(kFileTables[k].kind) != k) return false;
  }
  return true;
}
static_assert(RowsInKindOrder(), "kFileTables is indexed by FileKind");

constexpr bool WordsAreTableNames() {
  for (const FileTable& t : kFileTables) {
    if (std::string_view(t.word) != TableNames[static_cast<size_t>(t.id)] || !t.changes.Has(t.id)) {
      return false;
    }
  }
  return true;
}
static_assert(WordsAreTableNames(), "a table's word is its name in TableNames");

inline const FileTable& FileTableOf(FileKind kind) {
  return kFileTables[static_cast<size_t>(kind)];
}

// Every table that an edit may change and an undo brings back, in the
// order of the workspace: the tables that are files, each from its row of
// kFileTables, and the L rows, which belong to no file. The undo history,
// the page's kept work and its hash walk these rows.
struct EditedTable {
  TableEntries entries;
  TableSet changes;  // the tables a change of its entries changes
  int file;          // its FileKind, or -1 for a table that is no file
};

constexpr EditedTable EditedFileTable(FileKind kind) {
  const FileTable& t = kFileTables[static_cast<size_t>(kind)];
  return {t.entries, t.changes, static_cast<int>(kind)};
}

inline constexpr std::array<EditedTable, kFileTables.size() + 1> kEditedTables = {{
    EditedFileTable(FileKind::Palette),
    EditedFileTable(FileKind::ColourMap),
    {kEntriesOf<&Workspace::LRows>, {TableId::L0, TableId::L1, TableId::L2, TableId::L3}, -1},
    EditedFileTable(FileKind::Bitmap),
}};

constexpr bool EveryFileTableEditedOnce() {
  for (const FileTable& t : kFileTables) {
    int seen = 0;
    for (const EditedTable& e : kEditedTables) seen += e.file == static_cast<int>(t.kind) ? 1 : 0;
    if (seen != 1) return false;
  }
  return true;
}
static_assert(EveryFileTableEditedOnce(), "each table that is a file is in kEditedTables once");

// The name under which the workspace knows the file of `kind`.
inline const std::string& FileNameOf(const Workspace& ws, FileKind kind) {
  return ws.*FileTableOf(kind).name;
}
inline std::string& FileNameOf(Workspace& ws, FileKind kind) { return ws.*FileTableOf(kind).name; }

// Whether the table of `kind` differs from its file, as the last edit left it.
inline bool IsUnsaved(const Workspace& ws, FileKind kind) { return ws.*FileTableOf(kind).unsaved; }

// The table that is a file whose word the statements name it by ("PAL",
// "CMP", "BM"); nullopt for any other word.
std::optional<FileKind> FileKindOfWord(std::string_view word);

// Marks the tables that a change to `table` makes differ from their file.
void MarkUnsaved(Workspace& ws, TableId table);

}  // namespace tovik
