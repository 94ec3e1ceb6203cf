// MOVE, SWAP and ORDER: the palette reordered, with the colour map, the
// bitmap, the L rows and the text colour renumbered to follow.
#include "lang/palette_order.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "lang/parse.h"
#include "lang/statements.h"
#include "model/colour.h"
#include "model/whole_bitmap.h"

namespace tovik {

EntryOrder IdentityOrder() {
  EntryOrder order{};
  std::iota(order.begin(), order.end(), uint8_t{0});
  return order;
}

EntryOrder MovedOrder(int first, int last, int to) {
  // The entries outside the block in their order, the block put back in
  // at `to`.
  std::vector<uint8_t> rest;
  rest.reserve(kPalEntries);
  for (int e = 0; e < kPalEntries; ++e) {
    if (e < first || e > last) rest.push_back(static_cast<uint8_t>(e));
  }
  EntryOrder order{};
  const int count = last - first + 1;
  std::copy_n(rest.begin(), to, order.begin());
  for (int i = 0; i < count; ++i) order[to + i] = static_cast<uint8_t>(first + i);
  std::copy(rest.begin() + to, rest.end(), order.begin() + to + count);
  return order;
}

EntryOrder SwappedOrder(int first, int other, int count) {
  EntryOrder order = IdentityOrder();
  for (int i = 0; i < count; ++i) {
    order[first + i] = static_cast<uint8_t>(other + i);
    order[other + i] = static_cast<uint8_t>(first + i);
  }
  return order;
}

namespace {

// How ORDER compares two entries: the group first (HUE puts the greys
// before the colours), then the value, smallest first.
struct SortKey {
  int group = 0;
  double value = 0;

  bool operator<(const SortKey& o) const {
    return group != o.group ? group < o.group : value < o.value;
  }
};

// The pixels of the bitmap the editor shows (BmSizeX x BmSizeY) naming
// each entry, by the low eight bits of its cell.
std::array<int, kPalEntries> Usage(const Workspace& ws) {
  std::array<int, kPalEntries> count{};
  const int rows = std::clamp<int32_t>(ws.BmSizeY, 0, kBmRows);
  const int columns = std::clamp<int32_t>(ws.BmSizeX, 0, kBmColumns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) ++count[ws.BM[r][c] & 0xFF];
  }
  return count;
}

// The hue angle from Oklab's +a axis (a pinkish red) round through red,
// yellow, green, cyan and blue to magenta: 0 <= hue < 360.
double HueFromRed(double h) { return h < 0 ? h + 360 : h; }

std::array<SortKey, kPalEntries> KeysOf(const Workspace& ws, OrderKey key) {
  std::array<SortKey, kPalEntries> keys{};
  if (key == OrderKey::Usage) {
    const std::array<int, kPalEntries> used = Usage(ws);
    for (int e = 0; e < kPalEntries; ++e) keys[e].value = -used[e];  // most first
    return keys;
  }
  const colour::PaletteLab lab = colour::PaletteOklab(ws.PAL);
  for (int e = 0; e < kPalEntries; ++e) {
    const colour::Oklch c = colour::OklchFromOklab(lab[e]);
    switch (key) {
      case OrderKey::Lightness:
        keys[e].value = c.L;
        break;
      case OrderKey::Chroma:
        keys[e].value = c.C;
        break;
      case OrderKey::Hue:
        keys[e] = c.C < kGreyChroma ? SortKey{0, c.L} : SortKey{1, HueFromRed(c.h)};
        break;
      case OrderKey::Usage:
        break;
    }
  }
  return keys;
}

}  // namespace

EntryOrder SortedOrder(const Workspace& ws, int first, int last, OrderKey key) {
  const std::array<SortKey, kPalEntries> keys = KeysOf(ws, key);
  EntryOrder order = IdentityOrder();
  std::stable_sort(order.begin() + first, order.begin() + last + 1,
                   [&](uint8_t x, uint8_t y) { return keys[x] < keys[y]; });
  return order;
}

namespace {

template <typename Cells>
bool RenumberCells(Cells& cells, const std::array<uint8_t, kPalEntries>& to) {
  bool changed = false;
  for (int16_t& cell : cells) {
    const int16_t v = Renumbered(to, cell);
    changed |= v != cell;
    cell = v;
  }
  return changed;
}

}  // namespace

TableSet ReorderEntries(Workspace& ws, const EntryOrder& order, bool* text_colour) {
  if (text_colour != nullptr) *text_colour = false;
  std::array<uint8_t, kPalEntries> to{};  // where each old entry goes
  for (int p = 0; p < kPalEntries; ++p) to[order[p]] = static_cast<uint8_t>(p);
  if (order == IdentityOrder()) return {};

  TableSet changed;
  Palette pal{};
  for (int p = 0; p < kPalEntries; ++p) pal[p] = ws.PAL[order[p]];
  if (pal != ws.PAL) {
    ws.PAL = pal;
    changed.Add(TableId::Pal);
  }

  // Each level's column p is the old column order[p], its cell renumbered.
  bool map_changed = false;
  for (int level = 0; level < kLevels; ++level) {
    int16_t* row = &ws.CMP[level * kColours];
    std::array<int16_t, kColours> moved{};
    for (int p = 0; p < kColours; ++p) moved[p] = Renumbered(to, row[order[p]]);
    map_changed |= !std::equal(moved.begin(), moved.end(), row);
    std::copy(moved.begin(), moved.end(), row);
  }
  if (map_changed) changed.Add(TableId::Cmp);

  for (int k = 0; k < kWorkRow; ++k) {
    if (RenumberCells(ws.LRows[k], to)) changed.Add(LRowId(k));
  }
  bool bitmap_changed = false;
  for (auto& row : ws.BM) bitmap_changed |= RenumberCells(row, to);
  // The pixels of a whole picture outside the table name entries as well.
  if (MapPixelsOutsideTable(ws, to) > 0) bitmap_changed = true;
  if (bitmap_changed) changed.Add(TableId::Bm);

  // COLOR n chose a colour by its entry; COLOR AUTO picks the brightest
  // again when the palette is uploaded.
  if (ws.AutoTextColour == 0) {
    const int16_t text = Renumbered(to, ws.TextColour);
    if (text_colour != nullptr) *text_colour = text != ws.TextColour;
    ws.TextColour = text;
  }

  for (const TableId t : {TableId::Pal, TableId::Cmp, TableId::L0, TableId::L1, TableId::L2,
                          TableId::L3, TableId::Bm}) {
    if (changed.Has(t)) MarkUnsaved(ws, t);
  }
  return changed;
}

namespace {

constexpr int kLastEntry = kPalEntries - 1;

// The statement's two fields, the first a range of entries (descriptor row
// 0, so the statement's end uploads the palette).
struct Reordering {
  std::vector<std::string> fields;
  int16_t first = 0;
  int16_t last = 0;
};

ParseStatus ReadTarget(Workspace& ws, std::string_view arguments, Reordering& r) {
  r.fields = CommaFields(arguments);
  if (r.fields.size() != 2) return ParseStatus::SyntaxError;
  return ParsePaletteEntries(ws, r.fields[0], 0, r.first, r.last);
}

Outcome Reordered(Workspace& ws, const EntryOrder& order) {
  Outcome out;
  out.changed = ReorderEntries(ws, order, &out.text_colour);
  return out;
}

constexpr const char* kKeyWords[] = {"LIGHTNESS", "HUE", "CHROMA", "USAGE"};

}  // namespace

Outcome ExecuteMove(const StatementCall& call) {
  Workspace& ws = call.ws;
  Reordering r;
  ParseStatus status = ReadTarget(ws, call.arguments, r);
  int to = 0;
  if (status == ParseStatus::Ok) status = ReadNumberInRange(r.fields[1], 0, kLastEntry, to);
  // A block that would run past the last entry lies beyond the palette.
  if (status == ParseStatus::Ok && to + (r.last - r.first) > kLastEntry) {
    status = ParseStatus::Overflow;
  }
  if (status != ParseStatus::Ok) return Refused(status);
  return Reordered(ws, MovedOrder(r.first, r.last, to));
}

Outcome ExecuteSwap(const StatementCall& call) {
  Workspace& ws = call.ws;
  Reordering r;
  ParseStatus status = ReadTarget(ws, call.arguments, r);
  int16_t other_first = 0;
  int16_t other_last = 0;
  if (status == ParseStatus::Ok) {
    status = ParsePaletteEntries(ws, r.fields[1], 1, other_first, other_last);
  }
  // Two ranges of one length that share no entry.
  if (status == ParseStatus::Ok && (other_last - other_first != r.last - r.first ||
                                    (other_first <= r.last && r.first <= other_last))) {
    status = ParseStatus::SyntaxError;
  }
  if (status != ParseStatus::Ok) return Refused(status);
  return Reordered(ws, SwappedOrder(r.first, other_first, r.last - r.first + 1));
}

Outcome ExecuteOrder(const StatementCall& call) {
  Workspace& ws = call.ws;
  Reordering r;
  ParseStatus status = ReadTarget(ws, call.arguments, r);
  const auto* word = std::end(kKeyWords);
  if (status == ParseStatus::Ok) {
    const std::string typed = RemoveBlanks(r.fields[1]);
    word = std::find_if(std::begin(kKeyWords), std::end(kKeyWords),
                        [&](const char* w) { return typed == w; });
    if (word == std::end(kKeyWords)) status = ParseStatus::SyntaxError;
  }
  if (status != ParseStatus::Ok) return Refused(status);
  const auto key = static_cast<OrderKey>(word - std::begin(kKeyWords));
  return Reordered(ws, SortedOrder(ws, r.first, r.last, key));
}

}  // namespace tovik
