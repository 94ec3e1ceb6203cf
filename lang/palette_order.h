// MOVE, SWAP and ORDER: the palette's entries put in another order with
// everything that names an entry renumbered to follow, so that every
// picture of the tables shows the same colours as before and only the
// numbers change. Each statement parses its command line and calls the
// table work declared here, which tests and benchmarks run on a workspace
// alone.
#pragma once

#include <array>
#include <cstdint>

#include "files/outcome.h"
#include "lang/keywords.h"
#include "model/workspace.h"

namespace tovik {

Outcome ExecuteMove(const StatementCall& call);
Outcome ExecuteSwap(const StatementCall& call);
Outcome ExecuteOrder(const StatementCall& call);

// A new order of the palette: entry p of the new palette is entry order[p]
// of the old one.
using EntryOrder = std::array<uint8_t, kPalEntries>;

EntryOrder IdentityOrder();
// MOVE: entries first..last start at entry `to` (to + last - first <= 255);
// the others keep their order around them.
EntryOrder MovedOrder(int first, int last, int to);
// SWAP: the `count` entries from `first` and the `count` from `other`
// exchange places (the two ranges do not overlap).
EntryOrder SwappedOrder(int first, int other, int count);

// ORDER's keys, in the order of their words.
enum class OrderKey { Lightness, Hue, Chroma, Usage };

// A colour with less Oklch chroma than this counts as grey for ORDER ...,HUE:
// every colour one 6-bit step off grey in one component does.
inline constexpr double kGreyChroma = 0.012;

// ORDER: entries first..last (inside 0..255) sorted by the key, equal keys
// keeping their order; the entries outside stay where they are.
EntryOrder SortedOrder(const Workspace& ws, int first, int last, OrderKey key);

// What names a palette entry, renumbered: a cell names the entry of its low
// eight bits, as the screens look it up; those bits are renumbered and the
// others kept.
inline int16_t Renumbered(const std::array<uint8_t, kPalEntries>& to, int16_t cell) {
  return static_cast<int16_t>((cell & ~0xFF) | to[cell & 0xFF]);
}

// Puts the palette in `order` and renumbers everything that names an entry:
// the colour map's cells and the order of its columns (colour c's column
// goes where entry c goes), every cell of the bitmap table (the cells past
// its size too), L0..L3 and the text colour chosen by COLOR n. The HL row
// holds light values, not entries, and stays. Returns the tables that
// changed, each marked unsaved; `text_colour` says whether the text colour
// was renumbered.
TableSet ReorderEntries(Workspace& ws, const EntryOrder& order, bool* text_colour = nullptr);

}  // namespace tovik
