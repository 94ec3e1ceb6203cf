/*
 * Ties each keyword's number to its word, its handler and its summary in one constant table, and
 * hands that table out whole or one row at a time. A lookup by number is plain index arithmetic
 * with no search, so it is right only while the rows stand in the order of the Keyword values.
 * That order is checked at compile time, so the lookup needs no check of it at run time.
 */
#include "lang/keywords.h"

#include "lang/colour_commands.h"
#include "lang/commands.h"
#include "lang/exchange.h"
#include "lang/palette_order.h"
#include "lang/ramp.h"
#include "lang/statements.h"

namespace tovik {

namespace {

// Several rows share a handler, as RC and INC share ExecuteRangeCommand. StatementCall carries the
// keyword beside the arguments, so a shared handler can tell which statement it runs.
constexpr StatementRow kRows[] = {
    {Keyword::Rc, "RC", &ExecuteRangeCommand, "RC target,a,b: every entry equal to a becomes b"},
    {Keyword::Rb, "RB", &ExecuteRangeCommand,
     "RB target,a,b: every entry equal to a becomes the blend of a and b"},
    {Keyword::Bl, "BL", &ExecuteRangeCommand,
     "BL target,n: every entry v becomes the blend of v and n"},
    {Keyword::Sort, "SORT", &ExecuteRangeCommand,
     "SORT target,n: sorts each line of the target by key n"},
    {Keyword::Mc, "MC", &ExecuteMc,
     "MC Ln,red,green,blue: collects the palette entries inside the ranges into Ln"},
    {Keyword::Save, "SAVE", &ExecuteSaveLoad, "SAVE table,name: writes PAL, CMP or BM to the file"},
    {Keyword::Load, "LOAD", &ExecuteSaveLoad,
     "LOAD table,name: reads the file into PAL, CMP or BM"},
    {Keyword::And, "AND", &ExecuteRangeCommand, "AND target,n: every entry v becomes v AND n"},
    {Keyword::Or, "OR", &ExecuteRangeCommand, "OR target,n: every entry v becomes v OR n"},
    {Keyword::Inc, "INC", &ExecuteRangeCommand,
     "INC target,n: every entry v becomes v + n, if that stays in range"},
    {Keyword::Dec, "DEC", &ExecuteRangeCommand,
     "DEC target,n: every entry v becomes v - n, if that stays at or above 0"},
    {Keyword::Color, "COLOR", &ExecuteColor,
     "COLOR n: the screen text in palette entry n (COLOR AUTO: the brightest)"},
    {Keyword::Rd, "RD", &ExecuteRd,
     "RD a,b,c: the colour map's colours no brighter than a onto a ramp of c from b"},
    {Keyword::Export, "EXPORT", &ExecuteExport,
     "EXPORT table,name[,option]: writes a table as another program's file"},
    {Keyword::Import, "IMPORT", &ExecuteImport,
     "IMPORT table,name[,option]: reads another program's file into a table"},
    {Keyword::Remap, "REMAP", &ExecuteRemap,
     "REMAP BM,name: the bitmap from the palette in the file onto the current one"},
    {Keyword::Fade, "FADE", &ExecuteFade,
     "FADE CMP[levels][colours],R,G,B[,options]: light levels from the palette"},
    {Keyword::Adjust, "ADJUST", &ExecuteAdjust,
     "ADJUST PAL[entries],KIND,VALUE: brightness, contrast, gamma, saturation or hue"},
    {Keyword::Tint, "TINT", &ExecuteTint,
     "TINT PAL[entries],R,G,B,PERCENT: the entries mixed toward a colour"},
    {Keyword::Check, "CHECK", &ExecuteCheck,
     "CHECK PAL or CHECK CMP: reports what is wrong with the table"},
    {Keyword::Move, "MOVE", &ExecuteMove,
     "MOVE PAL[a-b],c: entries a..b start at c, everything naming them follows"},
    {Keyword::Swap, "SWAP", &ExecuteSwap,
     "SWAP PAL[a-b],PAL[c-d]: two ranges exchange places, everything follows"},
    {Keyword::Order, "ORDER", &ExecuteOrder,
     "ORDER PAL[a-b],KEY: sorts by LIGHTNESS, HUE, CHROMA or USAGE; all follows"},
    {Keyword::Ramp, "RAMP", &ExecuteRamp,
     "RAMP PAL[a-b][,OKLCH|LINEAR]: the entries between a and b an even ramp"},
};

// Here k is the number the next row must carry: with BL in the second place, 3 would meet 2 and
// the walk would fail.
constexpr bool InKeywordOrder() {
  int k = 1;
  for (const StatementRow& row : kRows) {
    if (static_cast<int>(row.keyword) != k++) return false;
  }
  // The walk sees only rows that exist, so rows missing at the end show up here: 23 rows leave k
  // at 24, not 25.
  return k == kKeywordCount + 1;
}
static_assert(InKeywordOrder(), "row k - 1 of the statements is keyword k, every keyword a row");

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const StatementRow> StatementRows() { return kRows; }

// Keyword::None must not be passed: its value 0 would index row -1. RD, keyword 13, is kRows[12].
const StatementRow& RowOf(Keyword k) { return kRows[static_cast<int>(k) - 1]; }

}  // namespace tovik
