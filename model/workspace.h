// The one run-wide record that owns every table and value the editor edits.
//
// Every screen and every statement reads and changes these fields directly;
// nothing is copied between subsystems. Numbers are 16-bit signed unless the
// field says otherwise, because the tables hold the values a user can type and
// the files store them in bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/tables.h"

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

// Which of the three files a reload or a recovery speaks of.
enum class FileKind { Palette, ColourMap, Bitmap };

struct Workspace {
  Palette PAL{};
  ColourMap CMP{};
  LRowTable LRows{};
  BitmapCells BM{};
  int32_t BmSizeX = 0;
  int32_t BmSizeY = 0;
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
  // to a file, so that a run that ends abruptly can keep the edits.
  bool PaletteUnsaved = false;
  bool ColourMapUnsaved = false;
  bool BitmapUnsaved = false;
};

// The two cursor-blink intervals that F6 toggles between, in seconds.
inline constexpr std::array<double, 2> kBlinkIntervals = {0.25, 10000.0};

// TableNames numbered 1..8 (index 0 unused).
inline constexpr std::array<const char*, 9> TableNames = {"",   "PAL", "CMP", "HL", "L0",
                                                          "L1", "L2",  "L3",  "BM"};

// A set of tables, as a statement or a read reports what it changed.
class TableSet {
 public:
  void Add(TableId t) { bits_ |= Bit(t); }
  void Add(TableSet other) { bits_ |= other.bits_; }
  bool Has(TableId t) const { return (bits_ & Bit(t)) != 0; }
  bool Empty() const { return bits_ == 0; }
  bool operator==(const TableSet&) const = default;

 private:
  static uint32_t Bit(TableId t) { return t == TableId::None ? 0u : 1u << static_cast<int>(t); }
  uint32_t bits_ = 0;
};

// The L row table id of row k (0..3).
inline TableId LRowId(int k) { return static_cast<TableId>(static_cast<int>(TableId::L0) + k); }

// The lowest palette entry with the largest red + green + blue.
int BrightestEntry(const Palette& pal);

// Whether descriptor row 0, the target of the last statement, is the
// palette: its statement's end uploads the palette to the display.
inline bool TargetIsPalette(const Workspace& ws) {
  return ws.Descriptors[0].table == static_cast<int16_t>(TableId::Pal);
}

// Marks the tables that a change to `table` makes differ from their file.
void MarkUnsaved(Workspace& ws, TableId table);

}  // namespace tovik
