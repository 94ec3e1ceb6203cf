// The keywords of the command language, numbered as the language numbers
// them, and the one table of statements: a row a keyword, with its word, the
// handler that runs it and a line that says what it does. Dispatch, the
// messages that name a keyword and any list of the statements read the rows;
// nothing else spells a keyword.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "files/file_system.h"
#include "files/outcome.h"
#include "model/workspace.h"

namespace tovik {

enum class Keyword : int {
  None = 0,  // a line that starts with no keyword: an assignment
  Rc = 1,
  Rb = 2,
  Bl = 3,
  Sort = 4,
  Mc = 5,
  Save = 6,
  Load = 7,
  And = 8,
  Or = 9,
  Inc = 10,
  Dec = 11,
  Color = 12,
  Rd = 13,
  // The additions, after the original's thirteen.
  Export = 14,
  Import = 15,
  Remap = 16,
  Fade = 17,
  Adjust = 18,
  Tint = 19,
  Check = 20,
  Move = 21,
  Swap = 22,
  Order = 23,
  Ramp = 24,
};

// The original's keywords, 1..13.
inline constexpr int kCommandKeywordCount = 13;
// Every keyword, the additions included: 1..kKeywordCount.
inline constexpr int kKeywordCount = 24;

// The shape of a character of the editor's font: its eight pixel rows, top
// first, bit 7 the leftmost pixel. The font belongs to the platform layer,
// which this layer does not use, so the editor hands it down (as
// platform/font8x8.h's Glyph) for the level numbers of EXPORT BM,NAME,ALL.
using GlyphSource = const std::array<uint8_t, 8>& (*)(unsigned char);

// What a statement's handler works on. `arguments` is the line after the
// keyword and its one blank, found once by dispatch; a handler never looks
// at the keyword's letters again.
struct StatementCall {
  Workspace& ws;
  FileSystem& fs;
  GlyphSource glyphs;  // may be null (a run without a window's font)
  Keyword keyword;
  std::string_view arguments;
};

struct StatementRow {
  Keyword keyword;
  const char* word;  // upper case, as typed
  Outcome (*run)(const StatementCall& call);
  // One line of a terminal (under 80 characters): the statement's form and
  // what it does.
  const char* summary;
};

// Every statement, in keyword order: row k - 1 is keyword k. A line is
// recognised by the first row whose word, followed by one blank, starts it,
// so the original's thirteen are tried before the additions.
std::span<const StatementRow> StatementRows();

// The row of keyword k (1..kKeywordCount).
const StatementRow& RowOf(Keyword k);

inline const char* KeywordWord(Keyword k) { return RowOf(k).word; }

}  // namespace tovik
