// Assignments: target "=" source, with the source stretched or compressed
// linearly onto the target, so that one form fills, copies, reverses and
// makes gradients.
#include "lang/assignment.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lang/parse.h"
#include "lang/statements.h"

namespace tovik {

namespace {

// Bounds are 16-bit, but spans and indices are worked out in int so that
// 32767 - (-32768) and every index computed from it stay exact.
struct Range {
  int first;
  int last;
};

int Span(Range r) { return std::abs(r.last - r.first); }
bool Downward(Range r) { return r.first > r.last; }
int IndexAt(Range r, int offset) { return Downward(r) ? r.first - offset : r.first + offset; }

// A target axis: the range as written and the indices of the table on it.
struct Axis {
  Range range;
  int lo;
  int hi;
};

// The offsets of the walk over an axis whose indices lie in the table. The
// walk visits offsets in ascending order, so walking only this interval
// visits the same cells in the same order as walking the whole range and
// skipping the rest, without spending time on a range of 65536 outside it.
struct Offsets {
  int begin;
  int end;  // inclusive; empty when begin > end
};

Offsets TakenOffsets(const Axis& axis) {
  const Range r = axis.range;
  if (Downward(r)) return {std::max(0, r.first - axis.hi), std::min(Span(r), r.first - axis.lo)};
  return {std::max(0, axis.lo - r.first), std::min(Span(r), axis.hi - r.first)};
}

// The ratios are 32-bit floats, as the editor always computed them; the
// rounding of 63/255 to a float decides which entry of a ramp gets 63.
float Ratio(int source_span, int target_span) {
  if (target_span == 0) return 1.0f;
  return static_cast<float>(source_span) / static_cast<float>(target_span);
}

// f + N(o x r), or f - N(o x r) on a downward range. o x r is taken in
// double from the float ratio, which is exact for every offset a range can
// have, so only N rounds.
int SourceIndex(Range source, int offset, float ratio) {
  const int n = static_cast<int>(RoundHalfEven(static_cast<double>(offset) * ratio));
  return Downward(source) ? source.first - n : source.first + n;
}

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
bool Inside(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The bitmap as far as its size and the table both allow: a size from a
// damaged file can never make the walk leave the table.
int BmRowsInUse(const Workspace& ws) { return std::clamp<int32_t>(ws.BmSizeY, 0, kBmRows); }
int BmColumnsInUse(const Workspace& ws) { return std::clamp<int32_t>(ws.BmSizeX, 0, kBmColumns); }

bool IsLRow(TableId id) { return id >= TableId::L0 && id <= TableId::L3; }
bool HasTwoAxes(TableId id) {
  return id == TableId::Pal || id == TableId::Cmp || id == TableId::Bm;
}

struct Source {
  TableId table;
  Range pair1;
  Range pair2;
  // The operand names one entry: its pair (a one-axis table) or both its
  // pairs (a two-axis table) are single values.
  bool single;
};

// The value of the source at first-pair index a and second-pair index b.
//
// A single entry outside its table reads as 0, and an operand with a range
// on either axis has both its indices clamped into the table. That one rule
// covers the cases the editor never checked (PAL[300][0] and CMP[40][5] read
// 0; the component of PAL[0-9][5] and the colour of CMP[0-9][300] are
// clamped), so no typed index ever reads outside a table.
inline int SourceValue(const Workspace& ws, const Source& src, int a, int b) {
  switch (src.table) {
    case TableId::Constant:
      return a;
    case TableId::Hl:
      if (src.single) return Inside(a, 0, kHlEntries - 1) ? ws.CMP[kHlBase + a] : 0;
      return ws.CMP[kHlBase + Clamp(a, 0, kHlEntries - 1)];
    case TableId::L0:
    case TableId::L1:
    case TableId::L2:
    case TableId::L3: {
      const auto& row = ws.LRows[static_cast<int>(src.table) - static_cast<int>(TableId::L0)];
      if (src.single) return Inside(a, 0, 255) ? row[a] : 0;
      return row[Clamp(a, 0, 255)];
    }
    case TableId::Pal:
      if (src.single) return Inside(a, 0, kPalEntries - 1) && Inside(b, 0, 2) ? ws.PAL[a][b] : 0;
      return ws.PAL[Clamp(a, 0, kPalEntries - 1)][Clamp(b, 0, 2)];
    case TableId::Cmp:
      if (src.single) {
        return Inside(a, 0, kLevels - 1) && Inside(b, 0, kColours - 1) ? ws.CMP[a * kColours + b]
                                                                       : 0;
      }
      return ws.CMP[Clamp(a, 0, kLevels - 1) * kColours + Clamp(b, 0, kColours - 1)];
    case TableId::Bm: {
      const int rows = BmRowsInUse(ws);
      const int columns = BmColumnsInUse(ws);
      if (rows == 0 || columns == 0) return 0;
      if (src.single) return Inside(a, 0, rows - 1) && Inside(b, 0, columns - 1) ? ws.BM[a][b] : 0;
      return ws.BM[Clamp(a, 0, rows - 1)][Clamp(b, 0, columns - 1)];
    }
    case TableId::None:
      break;
  }
  return 0;
}

// The remainder has the sign of the dividend, and every table keeps its
// magnitude. For the palette that is a choice: the editor kept the sign,
// which puts a value no 6-bit register can take into PAL; the magnitude
// treats a negative value as the other stores do.
int Fold(int v, int modulus) { return std::abs(v % modulus); }

bool Store(int16_t& cell, int value) {
  const auto v = static_cast<int16_t>(value);
  if (cell == v) return false;
  cell = v;
  return true;
}

// Stores v into the target cell at outer index o and inner index i (already
// known to lie in the table).
inline bool StoreCell(Workspace& ws, TableId table, int o, int i, int v) {
  switch (table) {
    case TableId::Pal:
      return Store(ws.PAL[o][std::abs(i % 3)], Fold(v, 64));
    case TableId::Cmp:
      return Store(ws.CMP[i * kColours + o], Fold(v, 256));
    case TableId::Bm:
      return Store(ws.BM[i][o], Fold(v, 256));
    // 32, not 128: an HL entry is a light level.
    case TableId::Hl:
      return Store(ws.CMP[kHlBase + o], Fold(v, 32));
    case TableId::L0:
    case TableId::L1:
    case TableId::L2:
    case TableId::L3:
      return Store(ws.LRows[static_cast<int>(table) - static_cast<int>(TableId::L0)][o],
                   Fold(v, 256));
    case TableId::Constant:
    case TableId::None:
      break;
  }
  return false;
}

// The walk of one statement: the axes, the source and the ratios, worked out
// once.
struct Walk {
  TableId target;
  bool two_axis_target;
  bool two_axis_source;
  Source src;
  Axis outer;
  Axis inner;
  Range along_outer;
  float outer_ratio;
  float inner_ratio;
  Offsets ps;
  Offsets qs;
};

// Whether the statement walks anything at all.
bool PlanWalk(const Workspace& ws, Walk& w) {
  const OperandDescriptor& t = ws.Descriptors[0];
  const OperandDescriptor& d = ws.Descriptors[1];
  w.target = static_cast<TableId>(t.table);
  const Range t1{t.first1, t.last1};
  const Range t2{t.first2, t.last2};

  // Outer axis first; the PAL components take every index (the component is
  // the index modulo 3), so their axis spans all 16-bit values.
  w.inner = {{0, 0}, 0, 0};
  switch (w.target) {
    case TableId::Pal:
      w.outer = {t1, 0, kPalEntries - 1};
      w.inner = {t2, -32768, 32767};
      break;
    case TableId::Cmp:
      w.outer = {t2, 0, kColours - 1};
      w.inner = {t1, 0, kLevels - 1};
      break;
    case TableId::Bm:
      w.outer = {t2, 0, BmColumnsInUse(ws) - 1};
      w.inner = {t1, 0, BmRowsInUse(ws) - 1};
      break;
    case TableId::Hl:
      w.outer = {t1, 0, kHlEntries - 1};
      break;
    default:
      if (!IsLRow(w.target)) return false;
      w.outer = {t1, 0, 255};
      break;
  }
  w.two_axis_target = HasTwoAxes(w.target);

  const auto source_table = static_cast<TableId>(d.table);
  w.two_axis_source = HasTwoAxes(source_table);
  const Range s1{d.first1, d.last1};
  const Range s2{d.first2, d.last2};
  w.src = {source_table, s1, s2,
           s1.first == s1.last && (!w.two_axis_source || s2.first == s2.last)};

  // A two-axis source lays its second pair along the target's outer axis and
  // its first pair along the inner one; a one-axis source has only its first
  // pair, along the outer axis.
  w.along_outer = w.two_axis_source ? s2 : s1;
  w.outer_ratio = Ratio(Span(w.along_outer), Span(w.outer.range));
  w.inner_ratio =
      w.two_axis_target && w.two_axis_source ? Ratio(Span(s1), Span(w.inner.range)) : 1.0f;

  w.ps = TakenOffsets(w.outer);
  w.qs = w.two_axis_target ? TakenOffsets(w.inner) : Offsets{0, 0};
  return w.ps.begin <= w.ps.end && w.qs.begin <= w.qs.end;
}

// The inner index of the target at inner offset q (0 without an inner axis),
// and the source's first-pair index there (0 for a one-axis source, which
// reads at its outer index instead).
int InnerTarget(const Walk& w, int q) { return w.two_axis_target ? IndexAt(w.inner.range, q) : 0; }
int InnerSource(const Walk& w, int q) {
  return w.two_axis_source ? SourceIndex(w.src.pair1, q, w.inner_ratio) : 0;
}

// The first-pair index that a two-axis range source really reads at index
// a: clamped into its table, as SourceValue clamps it.
int SourceRow(const Workspace& ws, const Source& src, int a) {
  if (src.single) return a;
  switch (src.table) {
    case TableId::Pal:
      return Clamp(a, 0, kPalEntries - 1);
    case TableId::Cmp:
      return Clamp(a, 0, kLevels - 1);
    case TableId::Bm:
      return Clamp(a, 0, std::max(BmRowsInUse(ws) - 1, 0));
    default:
      return a;
  }
}

// A stretch of the inner axis whose steps all read one source cell (for
// each outer index), and the target cells it writes: inner indices, or for
// the palette the components, each once.
struct InnerRun {
  int source_index;  // the first step's
  int source_row;    // the cell's, as SourceRow gives it
  int first_target;  // into the list of targets
  int end_target;
};

// Every step of the walk: for every outer index, every inner one, the
// source read and the cell stored. The inner indices, of the target and of
// a two-axis source, are the same for every outer index and are worked out
// once. Without an inner axis q stays 0, so a two-axis source is read at the
// first value of its first pair.
bool WalkEveryStep(Workspace& ws, const Walk& w) {
  std::vector<int> inner_target;
  std::vector<int> inner_source;
  for (int q = w.qs.begin; q <= w.qs.end; ++q) {
    inner_target.push_back(InnerTarget(w, q));
    inner_source.push_back(InnerSource(w, q));
  }
  // Copies, which the stores into the workspace cannot be thought to change.
  const TableId target = w.target;
  const Source src = w.src;
  const bool two_axis_source = w.two_axis_source;
  bool changed = false;
  for (int p = w.ps.begin; p <= w.ps.end; ++p) {
    const int o = IndexAt(w.outer.range, p);
    const int b = SourceIndex(w.along_outer, p, w.outer_ratio);
    for (size_t k = 0; k < inner_target.size(); ++k) {
      const int a = two_axis_source ? inner_source[k] : b;
      changed |= StoreCell(ws, target, o, inner_target[k], SourceValue(ws, src, a, b));
    }
  }
  if (changed) MarkUnsaved(ws, target);
  return changed;
}

}  // namespace

bool ApplyAssignment(Workspace& ws) {
  Walk w;
  if (!PlanWalk(ws, w)) return false;
  // Only the palette's component axis is longer than its table (it takes
  // every index), so only there do stretches save steps.
  if (w.target != TableId::Pal) return WalkEveryStep(ws, w);

  // The inner axis is the same for every outer index, so it is worked out
  // once, and in stretches: while the source cell stays the same, every step
  // stores the same value. A step that reads a cell an earlier step of its
  // stretch wrote reads the value folded once, and folding it again changes
  // nothing. So a stretch stores its first value into each of its target
  // cells once, which is what its steps leave, and changes a cell exactly
  // when they do. PAL[0-255][32767--32768] walks 65536 component indices
  // but a stretch stores at most three components.
  //
  // The source row never goes back as q grows (the source index is its
  // first bound plus or minus a rounded multiple of q), so each stretch is
  // found by halving, in some 16 steps of the 65536.
  const auto row_at = [&](int q) {
    return w.two_axis_source ? SourceRow(ws, w.src, InnerSource(w, q)) : 0;
  };
  std::vector<InnerRun> runs;
  std::vector<int> targets;
  for (int q = w.qs.begin; q <= w.qs.end;) {
    const int row = row_at(q);
    int last = q;
    for (int high = w.qs.end; last < high;) {
      const int mid = last + (high - last + 1) / 2;
      if (row_at(mid) == row) {
        last = mid;
      } else {
        high = mid - 1;
      }
    }
    InnerRun run{InnerSource(w, q), row, static_cast<int>(targets.size()), 0};
    if (w.target == TableId::Pal && last - q >= 3) {
      // Any four consecutive component indices name all three components
      // (around 0, -1 0 1 name only two).
      targets.insert(targets.end(), {0, 1, 2});
    } else {
      for (int k = q; k <= last; ++k) {
        int target = InnerTarget(w, k);
        if (w.target == TableId::Pal) target = std::abs(target % 3);
        if (std::find(targets.begin() + run.first_target, targets.end(), target) == targets.end()) {
          targets.push_back(target);
        }
      }
    }
    run.end_target = static_cast<int>(targets.size());
    runs.push_back(run);
    q = last + 1;
  }

  bool changed = false;
  for (int p = w.ps.begin; p <= w.ps.end; ++p) {
    const int o = IndexAt(w.outer.range, p);
    const int b = SourceIndex(w.along_outer, p, w.outer_ratio);
    for (const InnerRun& run : runs) {
      const int v = SourceValue(ws, w.src, w.two_axis_source ? run.source_index : b, b);
      for (int k = run.first_target; k < run.end_target; ++k) {
        changed |= StoreCell(ws, w.target, o, targets[k], v);
      }
    }
  }
  if (changed) MarkUnsaved(ws, w.target);
  return changed;
}

bool ApplyAssignmentStepByStep(Workspace& ws) {
  Walk w;
  return PlanWalk(ws, w) && WalkEveryStep(ws, w);
}

Outcome ExecuteAssignment(Workspace& ws) {
  const std::string& line = ws.CommandLine;
  const size_t equals = line.find('=');
  if (equals == std::string::npos) {
    Outcome out;
    out.Message("Syntax ERROR!");
    return out;
  }
  ParseStatus status = ParseOperand(ws, std::string_view(line).substr(0, equals), 0);
  if (status != ParseStatus::Ok) return Refused(status);
  status = ParseOperand(ws, std::string_view(line).substr(equals + 1), 1);
  if (status != ParseStatus::Ok) return Refused(status);
  return ChangedTarget(ws, ApplyAssignment(ws));
}

}  // namespace tovik
