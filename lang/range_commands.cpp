// The range commands RC, RB, BL, AND, OR, INC and DEC, and the argument
// rules that SORT shares with them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "lang/command_ops.h"
#include "lang/commands.h"
#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

bool IsPaletteIndex(int v) { return v >= 0 && v < kPalEntries; }

// The numbers that no table can take, checked after both numbers are read
// and before anything changes.
//
// A negative result of OR or INC, or a negative replacement colour of RC or
// RB, would put a value below 0 into a table of palette indices and colour
// components, so those numbers are refused as a syntax error; AND and DEC
// keep every value inside its range whatever the sign and run as typed. The
// blends need palette indices: RB's two colours and BL's colour outside
// 0..255 are refused as "Overflow!" (they lie beyond the palette).
ParseStatus CheckNumbers(RangeOp op, int16_t a, int16_t b) {
  switch (op) {
    case RangeOp::Rc:
      return b < 0 ? ParseStatus::SyntaxError : ParseStatus::Ok;
    case RangeOp::Rb:
      if (b < 0) return ParseStatus::SyntaxError;
      return IsPaletteIndex(a) && IsPaletteIndex(b) ? ParseStatus::Ok : ParseStatus::Overflow;
    case RangeOp::Bl:
      return IsPaletteIndex(a) ? ParseStatus::Ok : ParseStatus::Overflow;
    case RangeOp::Or:
    case RangeOp::Inc:
      return a < 0 ? ParseStatus::SyntaxError : ParseStatus::Ok;
    case RangeOp::And:
    case RangeOp::Dec:
      break;
  }
  return ParseStatus::Ok;
}

// What one command does to one cell of one table. The HL row replaces and
// blends modulo 32, as its assignments store, but does its arithmetic
// modulo 128; the palette's arithmetic is modulo 64.
struct CellRule {
  RangeOp op;
  int a;
  int b;                                     // RB: already the blend
  int colour_modulus;                        // RC, RB, BL
  int arithmetic_modulus;                    // OR, INC, DEC
  const std::array<int16_t, 256>* work_row;  // BL
};

// The remainders keep the sign of the dividend, as the editor computed them;
// with the numbers that CheckNumbers lets through every value stays >= 0.
int NewValue(const CellRule& r, int v) {
  switch (r.op) {
    case RangeOp::Rc:
    case RangeOp::Rb:
      return v == r.a % r.colour_modulus ? r.b % r.colour_modulus : v;
    case RangeOp::Bl:
      // A cell is a palette index; one outside 0..255 (no command makes
      // one) is looked up by its low eight bits, the index its file byte
      // would hold, so the look-up never leaves WorkRow.
      return (*r.work_row)[v & 0xFF] % r.colour_modulus;
    case RangeOp::And:
      return v & r.a;
    case RangeOp::Or:
      return (v | r.a) % r.arithmetic_modulus;
    case RangeOp::Inc:
      return v + r.a < r.arithmetic_modulus ? (v + r.a) % r.arithmetic_modulus : v;
    case RangeOp::Dec:
      return v - r.a >= 0 ? (v - r.a) % r.arithmetic_modulus : v;
  }
  return v;
}

bool Change(const CellRule& r, int16_t& cell) {
  const auto v = static_cast<int16_t>(NewValue(r, cell));
  if (v == cell) return false;
  cell = v;
  return true;
}

// How many x in first..last (first >= 0) have x mod m == residue.
int64_t CountCongruent(int first, int last, int residue, int m) {
  if (first > last) return 0;
  auto up_to = [&](int64_t x) -> int64_t { return x < residue ? 0 : (x - residue) / m + 1; };
  return up_to(last) - up_to(int64_t{first} - 1);
}

// The rule applied `times` times to one value. Every rule either leaves a
// value alone or gives one in 0..63 for the palette, so the values repeat
// after at most 65 applications and the rest of the repetitions is a whole
// number of cycles plus a remainder.
int16_t ApplyTimes(const CellRule& r, int16_t v, int64_t times) {
  std::array<int64_t, 64> seen_at;
  seen_at.fill(-1);
  int64_t done = 0;
  while (done < times) {
    if (v >= 0 && v < 64) {
      if (seen_at[v] >= 0) {
        int64_t remaining = (times - done) % (done - seen_at[v]);
        while (remaining-- > 0) v = static_cast<int16_t>(NewValue(r, v));
        return v;
      }
      seen_at[v] = done;
    }
    const auto next = static_cast<int16_t>(NewValue(r, v));
    ++done;
    if (next == v) return v;
    v = next;
  }
  return v;
}

// The palette folds its indices: entry x mod 256, component k mod 3, so a
// range longer than the table visits cells more than once. Each cell's new
// value depends on its own value only, so visiting a cell n times is the
// rule applied n times to it, in any order of the cells; that keeps a range
// of a billion visits (PAL[0-3E4][0-32767]) as quick as one of 768.
bool ChangePalette(Workspace& ws, const CellRule& r, const OperandDescriptor& d) {
  bool changed = false;
  for (int c = 0; c < 3; ++c) {
    const int64_t components = CountCongruent(d.first2, d.last2, c, 3);
    if (components == 0) continue;
    for (int e = 0; e < kPalEntries; ++e) {
      const int64_t times = components * CountCongruent(d.first1, d.last1, e, kPalEntries);
      if (times == 0) continue;
      int16_t& cell = ws.PAL[e][c];
      const int16_t v = ApplyTimes(r, cell, times);
      changed |= v != cell;
      cell = v;
    }
  }
  return changed;
}

// The last index of a range that a line of `size` cells keeps; cells from
// `size` on are skipped.
int LastInside(int last, int size) { return std::min(last, size - 1); }

bool ChangeRow(int16_t* row, int size, const CellRule& r, int first, int last) {
  bool changed = false;
  for (int x = first; x <= LastInside(last, size); ++x) changed |= Change(r, row[x]);
  return changed;
}

bool ChangeCells(Workspace& ws, const CellRule& r, const OperandDescriptor& d) {
  const auto table = static_cast<TableId>(d.table);
  switch (table) {
    case TableId::Pal:
      return ChangePalette(ws, r, d);
    case TableId::Cmp: {
      bool changed = false;
      for (int level = d.first1; level <= LastInside(d.last1, kLevels); ++level) {
        changed |= ChangeRow(&ws.CMP[level * kColours], kColours, r, d.first2, d.last2);
      }
      return changed;
    }
    case TableId::Hl:
      return ChangeRow(&ws.CMP[kHlBase], kHlEntries, r, d.first1, d.last1);
    case TableId::L0:
    case TableId::L1:
    case TableId::L2:
    case TableId::L3:
      return ChangeRow(ws.LRows[d.table - static_cast<int>(TableId::L0)].data(), 256, r, d.first1,
                       d.last1);
    case TableId::Bm: {
      // The size from a damaged file can never take the walk outside BM.
      const int rows = std::clamp<int32_t>(ws.BmSizeY, 0, kBmRows);
      const int columns = std::clamp<int32_t>(ws.BmSizeX, 0, kBmColumns);
      bool changed = false;
      for (int row = d.first1; row <= LastInside(d.last1, rows); ++row) {
        changed |= ChangeRow(ws.BM[row].data(), columns, r, d.first2, d.last2);
      }
      return changed;
    }
    case TableId::Constant:
    case TableId::None:
      break;
  }
  return false;
}

CellRule RuleFor(const Workspace& ws, RangeOp op, int a, int b, TableId table) {
  CellRule r{op, a, b, 256, 256, &ws.LRows[kWorkRow]};
  if (table == TableId::Hl) {
    r.colour_modulus = 32;
    r.arithmetic_modulus = 128;
  } else if (table == TableId::Pal) {
    r.arithmetic_modulus = 64;
  }
  return r;
}

bool ChangesPalette(RangeOp op) {
  return op != RangeOp::Rc && op != RangeOp::Rb && op != RangeOp::Bl;
}

}  // namespace

bool ApplyRangeOp(Workspace& ws, RangeOp op, int16_t a, int16_t b) {
  int blended_b = b;
  if (op == RangeOp::Rb) blended_b = NearestColour(ws, a, b);
  if (op == RangeOp::Bl) FillBlendRow(ws, a);

  const OperandDescriptor d = ws.Descriptors[0];
  const auto table = static_cast<TableId>(d.table);
  // RC, RB and BL work on palette indices, which the palette's components
  // are not: a palette target is visited but never changed.
  if (table == TableId::Pal && !ChangesPalette(op)) return false;

  const bool changed = ChangeCells(ws, RuleFor(ws, op, a, blended_b, table), d);
  if (changed) MarkUnsaved(ws, table);
  return changed;
}

Outcome ExecuteRangeCommand(const StatementCall& call) {
  Workspace& ws = call.ws;
  const Keyword keyword = call.keyword;
  const std::string_view line = call.arguments;
  const bool two_numbers = keyword == Keyword::Rc || keyword == Keyword::Rb;
  if (CountChar(line, ',') < (two_numbers ? 2 : 1)) return Refused(ParseStatus::SyntaxError);

  const size_t comma1 = line.find(',');
  ParseStatus status = ParseOperand(ws, line.substr(0, comma1), 0);
  if (status != ParseStatus::Ok) return Refused(status);

  int16_t a = 0;
  int16_t b = 0;
  if (two_numbers) {
    // b is everything after the second comma: RC L0[0-255],1,2,3 reads 2,3
    // as 2.
    const size_t comma2 = line.find(',', comma1 + 1);
    status = ReadNumberArgument(line.substr(comma1 + 1, comma2 - comma1 - 1), a);
    if (status == ParseStatus::Ok) status = ReadNumberArgument(line.substr(comma2 + 1), b);
  } else {
    status = ReadNumberArgument(line.substr(comma1 + 1), a);
  }
  if (status != ParseStatus::Ok) return Refused(status);

  if (keyword == Keyword::Sort) {
    NormaliseTarget(ws);
    return ChangedTarget(ws, SortTarget(ws, a));
  }

  const auto op = static_cast<RangeOp>(keyword);
  status = CheckNumbers(op, a, b);
  if (status != ParseStatus::Ok) return Refused(status);
  NormaliseTarget(ws);
  return ChangedTarget(ws, ApplyRangeOp(ws, op, a, b));
}

}  // namespace tovik
