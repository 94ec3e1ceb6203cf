// MC: collects the distinct palette colours of a region of colour space
// into one of the rows L0..L3.
#include <string>

#include "lang/command_ops.h"
#include "lang/commands.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

constexpr int kMcCommas = 3;
constexpr size_t kRowFieldMin = 2;
constexpr size_t kRowFieldMax = 4;
constexpr int kLastLRow = 3;

// The row field is judged by its first and last character only: L0, "L 0",
// LX0 and LX all name L0, L21 names L1. A last character that is no digit
// reads as 0; a digit above 3 names no row.
ParseStatus ReadRowField(const std::string& field, int& row) {
  if (field.size() < kRowFieldMin || field.size() > kRowFieldMax || field.front() != 'L') {
    return ParseStatus::SyntaxError;
  }
  const char last = field.back();
  row = 0;
  if (last >= '0' && last <= '9') {
    row = last - '0';
    if (row > kLastLRow) return ParseStatus::SyntaxError;
  }
  return ParseStatus::Ok;
}

bool SameColour(const Workspace& ws, int i, int j) { return ws.PAL[i] == ws.PAL[j]; }

}  // namespace

bool CollectColours(Workspace& ws, int row) {
  auto& cells = ws.LRows[row];
  const auto& ranges = ws.McRanges;
  bool changed = false;
  int count = 0;
  for (int i = 0; i < kPalEntries; ++i) {
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      // A range is used as written: a low bound above the high one selects
      // nothing.
      inside = inside && ranges[k][0] <= ws.PAL[i][k] && ws.PAL[i][k] <= ranges[k][1];
    }
    if (!inside) continue;
    // Colours are compared, not indices: of several entries with one colour
    // only the lowest is collected. The cells looked at were all written
    // by this statement, so each holds a palette index.
    bool repeat = false;
    for (int j = 0; j < count && !repeat; ++j) repeat = SameColour(ws, cells[j], i);
    if (repeat) continue;
    changed |= cells[count] != i;
    cells[count] = static_cast<int16_t>(i);
    ++count;
  }
  // The entries from `count` on keep what they held.
  if (changed) MarkUnsaved(ws, static_cast<TableId>(static_cast<int>(TableId::L0) + row));
  return changed;
}

Outcome ExecuteMc(const StatementCall& call) {
  Workspace& ws = call.ws;
  const std::string_view arg = call.arguments;
  if (CountChar(arg, ',') < kMcCommas) return Refused(ParseStatus::SyntaxError);

  int row = 0;
  ParseStatus status = ReadRowField(CommaField(arg, 1), row);
  if (status != ParseStatus::Ok) return Refused(status);

  // Any operand is accepted as a range field; its first bracket pair is the
  // range. Fields after the fourth are ignored.
  for (int k = 0; k < 3; ++k) {
    status = ParseOperand(ws, CommaField(arg, k + 2), 1);
    if (status != ParseStatus::Ok) return Refused(status);
    ws.McRanges[k] = {ws.Descriptors[1].first1, ws.Descriptors[1].last1};
  }
  Outcome out;
  if (CollectColours(ws, row)) out.changed.Add(LRowId(row));
  return out;
}

}  // namespace tovik
