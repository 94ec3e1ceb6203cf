// SORT: reorders one line of a table at a time (a palette component column,
// a light level of the colour map, the HL row, an L row) by one of eight
// keys.
#include <algorithm>
#include <array>
#include <cstdint>

#include "lang/command_ops.h"

namespace tovik {

namespace {

constexpr int kKeyCount = 8;
// A SORT number above this selects key number - 10 in the opposite order.
constexpr int kPlainNumberMax = 9;
constexpr int kOppositeOffset = 10;

// x / 2 to the nearest integer, an exact half going to the even neighbour:
// h(1) = 0, h(3) = 2, h(-1) = 0, h(-3) = -2.
int HalfToEven(int x) {
  const int below = x >= 0 ? x / 2 : -((-x + 1) / 2);  // x / 2 rounded down
  if (x % 2 == 0) return below;
  return below % 2 == 0 ? below : below + 1;
}

// The plain order of keys 0 and 1 puts the largest value first; that of the
// others, the smallest.
bool Descending(int key, SortOrder order) {
  const bool plain_descending = key <= 1;
  return order == SortOrder::Plain ? plain_descending : !plain_descending;
}

}  // namespace

int SortKeyValue(const Workspace& ws, int key, int v) {
  if (key == 0) return v;
  // A table value is a palette index. One outside 0..255 (no command makes
  // one) is taken by its low eight bits, the index its file byte would
  // hold, so no key reads outside the palette.
  const auto& p = ws.PAL[v & 0xFF];
  const int r = p[0];
  const int g = p[1];
  const int b = p[2];
  // Keys 5 to 7 halve one component exactly and round the whole sum; the
  // other terms are multiples of 4, so rounding the half alone is the same.
  switch (key) {
    case 1:
      return r + g + b;
    case 2:
      return -r + g + b;
    case 3:
      return r - g + b;
    case 4:
      return r + g - b;
    case 5:
      return 4 * (b - r) + HalfToEven(g);
    case 6:
      return 4 * (b - g) + HalfToEven(r);
    case 7:
      return 4 * (r - b) + HalfToEven(g);
    default:
      return 0;
  }
}

void SortRange(Workspace& ws, int first, int last, int key, SortOrder order) {
  if (key < 0 || key >= kKeyCount) return;
  auto& w = ws.ScratchTable;
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(w.size()) - 1);
  if (first >= last) return;

  // The palette does not change during one sort, so each value's key is
  // computed once and travels with it.
  std::array<int, 256> keys{};
  for (int i = first; i <= last; ++i) keys[i] = SortKeyValue(ws, key, w[i]);

  // Every entry at i is compared with every later one, and an exchange goes
  // on with the new entry at i; equal keys never change places. This
  // pattern decides where equally keyed entries end up, so it is kept
  // exactly, all n (n - 1) / 2 comparisons of it.
  const bool descending = Descending(key, order);
  for (int i = first; i < last; ++i) {
    for (int j = i + 1; j <= last; ++j) {
      const bool exchange = descending ? keys[i] < keys[j] : keys[i] > keys[j];
      if (exchange) {
        std::swap(keys[i], keys[j]);
        std::swap(w[i], w[j]);
      }
    }
  }
}

namespace {

struct Line {
  int first;
  int last;  // inclusive; the line is empty when first > last
};

// An entry range that reaches past its line is sorted as far as the line
// goes: SORT L0[0-300],0 sorts the whole row, SORT L0[300-400],0 nothing,
// and no index outside the table is read or written.
Line Within(int first, int last, int size) { return {first, std::min(last, size - 1)}; }

bool SortLine(Workspace& ws, int16_t* cells, Line line, int key, SortOrder order) {
  if (line.first > line.last) return false;
  auto& w = ws.ScratchTable;
  for (int x = line.first; x <= line.last; ++x) w[x] = cells[x];
  SortRange(ws, line.first, line.last, key, order);
  bool changed = false;
  for (int x = line.first; x <= line.last; ++x) {
    changed |= cells[x] != w[x];
    cells[x] = w[x];
  }
  return changed;
}

// One component column of the palette: sorted in ScratchTable and written
// back modulo 64, whatever the key.
void SortPaletteColumn(Workspace& ws, int component, Line line, int key, SortOrder order) {
  auto& w = ws.ScratchTable;
  for (int x = line.first; x <= line.last; ++x) w[x] = ws.PAL[x][component];
  SortRange(ws, line.first, line.last, key, order);
  for (int x = line.first; x <= line.last; ++x) {
    ws.PAL[x][component] = static_cast<int16_t>(w[x] % 64);
  }
}

using Palette = decltype(Workspace::PAL);

// The palette is sorted column by column for every component number of the
// range, k mod 3 for k = first..last, so PAL[0-255][0-32767] makes 32768
// passes. Each pass is a function of the palette and of k mod 3 alone (the
// working list is refilled from the palette), so once the palette comes back
// to a state it had at the same k mod 3, the passes repeat in a cycle and a
// whole number of cycles can be skipped without changing the result. The
// cycle is found with Brent's method, which keeps one saved palette.
void SortPalette(Workspace& ws, Line entries, int first_component, int last_component, int key,
                 SortOrder order) {
  const int64_t passes = int64_t{last_component} - first_component + 1;
  Palette saved = ws.PAL;
  int64_t saved_at = 0;
  int64_t window = 1;
  bool skipped = false;
  for (int64_t p = 0; p < passes;) {
    SortPaletteColumn(ws, static_cast<int>((first_component + p) % 3), entries, key, order);
    ++p;
    if (skipped) continue;
    const int64_t since = p - saved_at;
    if (since % 3 == 0 && ws.PAL == saved) {
      p += (passes - p) / since * since;
      skipped = true;
    } else if (since == window) {
      saved = ws.PAL;
      saved_at = p;
      window *= 2;
    }
  }
}

}  // namespace

bool SortTarget(Workspace& ws, int16_t sort_number) {
  const bool opposite = sort_number > kPlainNumberMax;
  const int key = opposite ? sort_number - kOppositeOffset : sort_number;
  const SortOrder order = opposite ? SortOrder::Opposite : SortOrder::Plain;
  ws.ScratchTable.fill(0);

  const OperandDescriptor d = ws.Descriptors[0];
  const auto table = static_cast<TableId>(d.table);
  bool changed = false;
  switch (table) {
    case TableId::Pal: {
      const Line entries = Within(d.first1, d.last1, kPalEntries);
      if (entries.first > entries.last || d.first2 > d.last2) break;
      const Palette before = ws.PAL;
      SortPalette(ws, entries, d.first2, d.last2, key, order);
      changed = ws.PAL != before;
      break;
    }
    case TableId::Cmp: {
      // Level numbers wrap (level 33 is level 1). The palette does not
      // change while the colour map is sorted, and a sorted line sorts to
      // itself, so a level met a second time is left as it is: at most 32
      // levels are sorted however long the range.
      const Line colours = Within(d.first2, d.last2, kColours);
      const int last_level = std::min<int>(d.last1, d.first1 + kLevels - 1);
      for (int m = d.first1; m <= last_level; ++m) {
        changed |= SortLine(ws, &ws.CMP[(m % kLevels) * kColours], colours, key, order);
      }
      break;
    }
    case TableId::Hl:
      changed = SortLine(ws, &ws.CMP[kHlBase], Within(d.first1, d.last1, kHlEntries), key, order);
      break;
    case TableId::L0:
    case TableId::L1:
    case TableId::L2:
    case TableId::L3:
      changed = SortLine(ws, ws.LRows[d.table - static_cast<int>(TableId::L0)].data(),
                         Within(d.first1, d.last1, 256), key, order);
      break;
    case TableId::Bm:  // a picture has no lines to sort
    case TableId::Constant:
    case TableId::None:
      break;
  }
  if (changed) MarkUnsaved(ws, table);
  return changed;
}

}  // namespace tovik
