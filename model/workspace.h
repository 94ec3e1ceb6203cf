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

inline constexpr int kPalEntries = 256;
inline constexpr int kLevels = 32;
inline constexpr int kColours = 256;
inline constexpr int kHlBase = 8192;     // CMP index of HL entry 0
inline constexpr int kHlEntries = 128;
inline constexpr int kCmpFileEntries = 8320;  // levels plus the HL row
inline constexpr int kCmpEntries = 8321;      // plus one spare entry
inline constexpr int kLRowCount = 5;          // L0..L3 and WorkRow
inline constexpr int kWorkRow = 4;
inline constexpr int kBmRows = 183;
inline constexpr int kBmColumns = 321;
inline constexpr int kBmMaxSizeX = 320;  // widest bitmap kept from a file
inline constexpr int kBmMaxSizeY = 182;  // tallest bitmap kept from a file
inline constexpr int kHistorySlots = 16;
inline constexpr int kHistoryMax = 15;
inline constexpr int kCommandLineMax = 77;

// Which of the three files a reload or a recovery speaks of.
enum class FileKind { Palette, ColourMap, Bitmap };

struct Workspace {
  // The palette: entry 0..255, component 0 red, 1 green, 2 blue.
  std::array<std::array<int16_t, 3>, kPalEntries> PAL{};
  // The colour map: level x 256 + colour, then the HL row from 8192, then
  // one spare entry that no file holds and no screen shows.
  std::array<int16_t, kCmpEntries> CMP{};
  // L0..L3 (shown and addressable) and WorkRow (row 4, written by BL).
  std::array<std::array<int16_t, 256>, kLRowCount> LRows{};
  // Bitmap cells BM[row][column]; row 0 is the bottom row of the image.
  std::array<std::array<int16_t, kBmColumns>, kBmRows> BM{};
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

  int16_t GuardCode = 0;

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

// TableNames numbered 1..8 (index 0 unused) and CommandKeywords 1..13.
inline constexpr std::array<const char*, 9> TableNames = {
    "", "PAL", "CMP", "HL", "L0", "L1", "L2", "L3", "BM"};
inline constexpr int kCommandKeywordCount = 13;
inline constexpr std::array<const char*, 14> CommandKeywords = {
    "",    "RC",  "RB", "BL",  "SORT", "MC",    "SAVE",
    "LOAD", "AND", "OR", "INC", "DEC",  "COLOR", "RD"};

// Marks the tables that a change to `table` makes differ from their file.
void MarkUnsaved(Workspace& ws, TableId table);

}  // namespace tovik
