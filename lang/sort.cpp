// SORT: reorders one line of a table at a time (a palette component column,
// a light level of the colour map, the HL row, an L row) by one of eight
// keys.
//
// What SORT must give is what its exchange pattern gives: the entry at i is
// compared with every later one and exchanged when the later key comes
// first, going on with the new entry at i. That pattern decides where equal
// keys end up (they are not kept in their order), and it takes n^2 / 2
// comparisons a line. Nothing here runs it. Every line goes through
// ExactSort, which builds the same result in one pass over the runs of
// equal entries:
//
// - Which inputs: every line SortRange is given, of any length 2..256 and
//   any values. Values that are all palette indices 0..255 (every line a
//   file or a command makes) are their own ids; a line holding any other
//   value numbers its different values by rank first, which changes nothing
//   since the pattern only compares keys. Keys less than 4096 apart (every
//   key of values 0..255 whose colours are 0..63) are ranked by flags, keys
//   further apart by a std::sort of the line's at most 256 different keys.
//   A key number outside 0..7 sorts nothing.
// - Why it is the same: read from the last position, the pattern inserts the
//   entries one by one into a sorted list, and an insertion moves the first
//   entry of each group of equal keys larger than the new one to that
//   group's end. Each group is therefore a queue turned round once for every
//   entry of a smaller key that arrives after its first; ExactSort keeps
//   each group as a ring and counts those arrivals (the comment on the class
//   works through it).
//
// The palette is sorted once for every component number of the range,
// PAL[0-255][0-32767] being 32768 passes. Each pass depends only on the
// palette and the component number mod 3, so once a state comes back at the
// same component the passes repeat, and RunPasses skips whole cycles
// (Brent's method): the passes it leaves out would only have come round to
// the same palette. When the key is 0..7 and every sorted entry holds
// 0..255 (PaletteSort::Fits), the three columns stay bytes with their ids
// counted for the whole statement (PaletteSort). That is the same, since a
// pass only permutes a column's values and writes them back modulo 64,
// which after a column's first pass changes nothing, and the entries outside
// the range keep their colours for the keys. Any other palette goes column
// by column through SortRange (SortPaletteColumn), written back modulo 64
// after every pass. A colour-map level met a second time in one statement is
// already sorted and is left as it is.
//
// The plain versions live in lang/sort_test.cpp, which compares them with
// this code: ExchangeSort is the exchange pattern as written
// (Sort.RangeGivesWhatTheExchangePatternGives, thousands of lines rich in
// equal keys, values outside 0..255 and keys far apart), SlowSortPalette
// runs every pass with the keys read at each comparison
// (Sort.PaletteCyclesGiveWhatEveryPassGives), and SlowKey is each key as its
// formula is written.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "lang/command_ops.h"

namespace tovik {

namespace {

constexpr int kKeyCount = 8;
// A SORT number above this selects key number - 10 in the opposite order.
constexpr int kPlainNumberMax = 9;
constexpr int kOppositeOffset = 10;
// The longest line: a palette column, a light level, an L row.
constexpr int kLineMax = 256;

// x / 2 to the nearest integer, an exact half going to the even neighbour:
// h(1) = 0, h(3) = 2, h(-1) = 0, h(-3) = -2.
// An odd x is halfway between x >> 1 (x / 2 rounded down) and the next
// integer; bit 1 of x tells which of the two is odd, and adding it before
// the shift rounds up exactly when x >> 1 is odd.
int HalfToEven(int x) { return (x + ((x >> 1) & 1)) >> 1; }

// The plain order of keys 0 and 1 puts the largest value first; that of the
// others, the smallest.
bool Descending(int key, SortOrder order) {
  const bool plain_descending = key <= 1;
  return order == SortOrder::Plain ? plain_descending : !plain_descending;
}

// Keys 1..7 of a colour. Keys 5 to 7 halve one component exactly and round
// the whole sum; the other terms are multiples of 4, so rounding the half
// alone is the same.
int ColourKey(int key, int r, int g, int b) {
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

// Sixteen bytes at a time, in the compilers' portable vectors (GCC and clang
// lower them to whatever the machine has).
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using SignedBytes16 = int8_t __attribute__((vector_size(16)));

Bytes16 Load16(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store16(uint8_t* p, Bytes16 v) { std::memcpy(p, &v, sizeof v); }

// Copies n bytes sixteen at a time: up to 15 bytes more are read and
// written past the end, which the callers leave room for.
void Copy16s(uint8_t* to, const uint8_t* from, int n) {
  Store16(to, Load16(from));
  for (int i = 16; i < n; i += 16) Store16(to + i, Load16(from + i));
}

// Sixteen copies of each byte value.
struct Splats {
  alignas(16) std::array<std::array<uint8_t, 16>, 256> bytes{};
  constexpr Splats() {
    for (int v = 0; v < 256; ++v) {
      for (int i = 0; i < 16; ++i) bytes[v][i] = static_cast<uint8_t>(v);
    }
  }
  Bytes16 of(int v) const { return Load16(bytes[v].data()); }
};
constexpr Splats kSplat;

// For each group 0..63, 0xFF in the lanes of the groups after it and 0 in
// the others, sixteen lanes to a vector.
struct LaterLanes {
  alignas(16) std::array<std::array<uint8_t, 64>, 64> bytes{};
  constexpr LaterLanes() {
    for (int g = 0; g < 64; ++g) {
      for (int i = 0; i < 64; ++i) bytes[g][i] = i > g ? 0xFF : 0;
    }
  }
  Bytes16 of(int g, int chunk) const { return Load16(bytes[g].data() + 16 * chunk); }
};
constexpr LaterLanes kLater;

// x mod d for x, d below 2^16 without a division (Lemire's method: the
// fraction x / d is held in 32 bits and multiplied back by d).
struct ModTable {
  std::array<uint32_t, kLineMax + 1> inverse{};
  constexpr ModTable() {
    for (uint32_t d = 1; d <= kLineMax; ++d) inverse[d] = 0xFFFFFFFFu / d + 1;
  }
};
constexpr ModTable kMod;
uint32_t ModSmall(uint32_t x, uint32_t d) {
  const uint32_t fraction = kMod.inverse[d] * x;
  return static_cast<uint32_t>((uint64_t{fraction} * d) >> 32);  // 0 when d is 0 or 1
}

// The group numbers 0..255 of the counters' lanes, biased by 128.
struct Lanes {
  std::array<uint8_t, kLineMax> biased{};
  constexpr Lanes() {
    for (int i = 0; i < kLineMax; ++i) biased[i] = static_cast<uint8_t>(i ^ 0x80);
  }
};
constexpr Lanes kLanes;

// The different values of a line as ids 0..255, with how many entries hold
// each.
struct LineIds {
  int count = 0;                         // of different ids
  std::array<uint8_t, kLineMax> id;      // the ids present, in no order
  std::array<int16_t, kLineMax> held{};  // entries of each id
};

// Counts the ids of line[0..n-1] into `ids` (whose counts start at 0).
void CountIds(const uint8_t* line, int n, LineIds& ids) {
  ids.count = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t v = line[i];
    if (ids.held[v]++ == 0) ids.id[ids.count++] = v;
  }
}

// The key of each id of a line (smaller keys first), and the smallest and
// the largest of them.
struct SortKeys {
  std::array<int32_t, kLineMax> of;
  int32_t low = INT32_MAX;
  int32_t high = INT32_MIN;

  void Set(uint8_t id, int32_t key) {
    of[id] = key;
    low = std::min(low, key);
    high = std::max(high, key);
  }
};

// The sort that gives exactly what SortRange's exchange pattern gives.
//
// The pattern compares the entry at i with every later one and exchanges
// them when the later key is smaller (in an ascending sort), going on with
// the new entry at i. Seen from the last position, that is an insertion: the
// entries before it are sorted exactly as they would be without it, and then
// each of the results in turn meets the entry carried in the last position
// and is exchanged with it when its key is larger. So the line is built by
// inserting its entries in order into a sorted list, and one insertion goes
// like this: the new entry passes every entry of a key not larger than its
// own and is put down before the first larger key; that group's first entry
// is carried on past the rest of its group (equal keys are not exchanged)
// and put down before the next larger group, whose first entry is carried
// on, and so on to the end.
//
// So a group of equal keys changes in two ways only: an entry of its own key
// joins it at its end, and an arriving entry of a smaller key moves the
// group's first entry to its end. The group is a queue, turned round by one
// for each smaller entry that comes after its first. Entries of larger keys
// never matter to it. Entries of equal value have equal keys and cannot be
// told apart, so a queue can take a run of equal entries at once.
//
// The queue of a group is kept as a ring with a head: turning it moves the
// head, and new entries go in just before the head. The entries of smaller
// keys that a group has seen arrive are counted for all groups at once,
// sixteen to a vector, modulo 256: a group never misses more than 255 of
// them between two runs of its own, so the count modulo 256 is exact.
//
// The tests compare this with the pattern itself on many lines rich in equal
// keys.
class ExactSort {
 public:
  // Sorts line[0..n-1], ids whose counts `ids` holds, by keys.of[id],
  // smaller keys first. The line is read 8 bytes past its end.
  void Sort(uint8_t* line, int n, const LineIds& ids, const SortKeys& keys) {
    FormGroups(ids, keys);
    FindRuns(line, n);
    if (groups_ <= 16) {
      PlaceRuns<1>(line, n);
    } else if (groups_ <= 32) {
      PlaceRuns<2>(line, n);
    } else if (groups_ <= 64) {
      PlaceRuns<4>(line, n);
    } else if (groups_ <= 128) {
      PlaceRuns<8>(line, n);
    } else {
      PlaceRuns<16>(line, n);
    }
    // Each group's ring from its head, the groups in key order. A copy of
    // sixteen bytes may run into the next group's place, which that group
    // then writes over.
    for (int g = 0; g < groups_; ++g) {
      const int count = ring_count_[g];
      const int head = static_cast<int>(ModSmall(ring_head_[g] + Unseen(g), count));
      const uint8_t* ring = ring_cells_.data() + ring_at_[g];
      uint8_t* place = sorted_.data() + group_start_[g];
      Copy16s(place, ring + head, count - head);
      Copy16s(place + (count - head), ring, head);
    }
    std::memcpy(line, sorted_.data(), n);
  }

 private:
  // The group of each id (the rank of its key among the different keys) and
  // where each group starts in the sorted line.
  void FormGroups(const LineIds& ids, const SortKeys& keys) {
    groups_ = 0;
    if (int64_t{keys.high} - keys.low < kKeyBits) {
      // A flag for each key value present, and the entries of that key;
      // the flags in order are the groups in order. Flags and counts are
      // stored, not added to one word, so that no id waits for another.
      const int words = (keys.high - keys.low) / 64 + 1;
      std::fill_n(key_flag_.begin(), words * 64, 0);
      for (int i = 0; i < ids.count; ++i) {
        const int at = keys.of[ids.id[i]] - keys.low;
        key_at_[i] = static_cast<int16_t>(at);
        key_flag_[at] = 1;
        key_size_[at] = 0;
      }
      for (int i = 0; i < ids.count; ++i) key_size_[key_at_[i]] += ids.held[ids.id[i]];
      int start = 0;
      for (int w = 0; w < words; ++w) {
        // Sixty-four flags (bytes of 0 or 1) gathered into the bits of a
        // word, eight at a time.
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) {
          uint64_t eight;
          std::memcpy(&eight, key_flag_.data() + 64 * w + 8 * k, 8);
          bits |= ((eight * 0x0102040810204080ull) >> 56) << (8 * k);
        }
        for (; bits != 0; bits &= bits - 1) {
          const int at = 64 * w + __builtin_ctzll(bits);
          rank_of_key_[at] = static_cast<uint8_t>(groups_);
          StartGroup(start);
          start += key_size_[at];
        }
      }
      for (int i = 0; i < ids.count; ++i) group_of_[ids.id[i]] = rank_of_key_[key_at_[i]];
      return;
    }

    // Keys too far apart for the flags (components far outside 0..63).
    std::array<uint64_t, kLineMax> by_key;
    for (int i = 0; i < ids.count; ++i) {
      by_key[i] =
          (uint64_t{static_cast<uint32_t>(keys.of[ids.id[i]]) ^ 0x80000000u} << 8) | ids.id[i];
    }
    std::sort(by_key.begin(), by_key.begin() + ids.count);
    int start = 0;
    for (int i = 0; i < ids.count; ++i) {
      const auto id = static_cast<uint8_t>(by_key[i] & 0xFF);
      if (i == 0 || (by_key[i] >> 8) != (by_key[i - 1] >> 8)) StartGroup(start);
      group_of_[id] = static_cast<uint8_t>(groups_ - 1);
      start += ids.held[id];
    }
  }

  // The next group, starting at `start` in the sorted line.
  void StartGroup(int start) {
    const int g = groups_++;
    group_start_[g] = static_cast<int16_t>(start);
    // Each ring has sixteen bytes to spare for the copies below.
    ring_at_[g] = static_cast<int16_t>(start + 16 * g);
    ring_count_[g] = 0;
    ring_head_[g] = 0;
    seen_[g] = 0;
  }

  // The starts of the runs of equal entries, as bits, eight entries at a
  // time.
  void FindRuns(const uint8_t* line, int n) {
    run_starts_.fill(0);
    if constexpr (std::endian::native != std::endian::little) {
      for (int i = 0; i < n; ++i) {
        if (i == 0 || line[i] != line[i - 1]) run_starts_[i / 64] |= uint64_t{1} << (i % 64);
      }
      return;
    }
    for (int i = 0; i < n; i += 8) {
      uint64_t here;
      uint64_t before;
      std::memcpy(&here, line + i, 8);
      if (i == 0) {
        before = (here << 8) | static_cast<uint8_t>(~line[0]);
      } else {
        std::memcpy(&before, line + i - 1, 8);
      }
      // A byte that differs from the one before it starts a run: the top
      // bit of each differing byte, gathered into eight bits.
      const uint64_t x = here ^ before;
      const uint64_t differs =
          (((x & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | x) & 0x8080808080808080ull;
      const uint64_t bits = ((differs >> 7) * 0x0102040810204080ull) >> 56;
      run_starts_[i / 64] |= bits << (i % 64);
    }
    // Nothing past the end of the line starts a run.
    if (n % 64 != 0) run_starts_[n / 64] &= (uint64_t{1} << (n % 64)) - 1;
    for (int w = (n + 63) / 64; w < 4; ++w) run_starts_[w] = 0;
  }

  // The entries of smaller keys that group g has not yet seen arrive.
  int Unseen(int g) const { return static_cast<uint8_t>(smaller_[g] - seen_[g]); }

  // Puts every run into its group's ring, in the order of the line; CHUNKS
  // vectors of sixteen counters of smaller entries, one per group.
  template <int CHUNKS>
  void PlaceRuns(const uint8_t* line, int n) {
    Bytes16 smaller[CHUNKS];
    SignedBytes16 lane[CHUNKS];
    for (int c = 0; c < CHUNKS; ++c) {
      smaller[c] = Bytes16{};
      std::memcpy(&lane[c], kLanes.biased.data() + 16 * c, 16);
    }
    const auto place = [&](int at, int length) {
      const uint8_t id = line[at];
      const int g = group_of_[id];
      // The counts stay in registers from run to run; a copy in memory
      // gives this group's.
      alignas(16) std::array<uint8_t, 16 * CHUNKS> counts;
      for (int c = 0; c < CHUNKS; ++c) Store16(counts.data() + 16 * c, smaller[c]);
      const uint8_t now = counts[g];
      const int count = ring_count_[g];
      const int head =
          static_cast<int>(ModSmall(ring_head_[g] + static_cast<uint8_t>(now - seen_[g]), count));
      seen_[g] = now;
      uint8_t* ring = ring_cells_.data() + ring_at_[g];
      if (length <= 16 && count - head <= 16) {
        const Bytes16 after = Load16(ring + head);
        Store16(ring + head, kSplat.of(id));
        Store16(ring + head + length, after);
      } else {
        std::memmove(ring + head + length, ring + head, count - head);
        std::memset(ring + head, id, length);
      }
      ring_count_[g] = static_cast<int16_t>(count + length);
      ring_head_[g] = static_cast<int16_t>(head + length);
      // Every later group counts the run as smaller.
      const Bytes16 run = kSplat.of(length & 0xFF);
      if constexpr (CHUNKS <= 4) {
        for (int c = 0; c < CHUNKS; ++c) smaller[c] += kLater.of(g, c) & run;
      } else {
        // The lanes are biased by 128 so that a signed comparison orders
        // 0..255.
        const auto group = reinterpret_cast<SignedBytes16>(kSplat.of(g ^ 0x80));
        for (int c = 0; c < CHUNKS; ++c) {
          smaller[c] += reinterpret_cast<Bytes16>(lane[c] > group) & run;
        }
      }
    };
    int previous = -1;
    for (int w = 0; w < 4; ++w) {
      for (uint64_t m = run_starts_[w]; m != 0; m &= m - 1) {
        const int at = w * 64 + __builtin_ctzll(m);
        if (previous >= 0) place(previous, at - previous);
        previous = at;
      }
    }
    place(previous, n - previous);
    for (int c = 0; c < CHUNKS; ++c) Store16(smaller_.data() + 16 * c, smaller[c]);
  }

  static constexpr int kKeyBits = 4096;

  int groups_ = 0;
  std::array<uint8_t, kLineMax> group_of_;
  std::array<uint8_t, kKeyBits> key_flag_;
  std::array<int16_t, kKeyBits> key_size_;
  std::array<uint8_t, kKeyBits> rank_of_key_;
  std::array<int16_t, kLineMax> key_at_;
  std::array<int16_t, kLineMax> group_start_;
  std::array<int16_t, kLineMax> ring_at_;
  std::array<int16_t, kLineMax> ring_count_;
  std::array<int16_t, kLineMax> ring_head_;
  std::array<uint8_t, kLineMax> seen_;
  std::array<uint8_t, kLineMax> smaller_;
  std::array<uint64_t, 4> run_starts_;
  std::array<uint8_t, kLineMax + 16 * kLineMax + 32> ring_cells_;
  std::array<uint8_t, kLineMax + 32> sorted_;
};

}  // namespace

int SortKeyValue(const Workspace& ws, int key, int v) {
  if (key == 0) return v;
  // A table value is a palette index. One outside 0..255 (no command makes
  // one) is taken by its low eight bits, the index its file byte would
  // hold, so no key reads outside the palette.
  const auto& p = ws.PAL[v & 0xFF];
  return ColourKey(key, p[0], p[1], p[2]);
}

void SortRange(Workspace& ws, int first, int last, int key, SortOrder order) {
  if (key < 0 || key >= kKeyCount) return;
  auto& w = ws.ScratchTable;
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(w.size()) - 1);
  if (first >= last) return;
  int16_t* values = w.data() + first;
  const int n = last - first + 1;
  const int sign = Descending(key, order) ? -1 : 1;

  // Each different value gets an id: itself when every value is a palette
  // index, as nearly always, else its rank among the line's values.
  std::array<uint8_t, kLineMax + 8> line{};
  std::array<int16_t, kLineMax> value_of;
  int different = 0;
  if (std::all_of(values, values + n, [](int16_t v) { return v >= 0 && v < 256; })) {
    for (int i = 0; i < n; ++i) line[i] = static_cast<uint8_t>(values[i]);
    for (int v = 0; v < kLineMax; ++v) value_of[v] = static_cast<int16_t>(v);
  } else {
    std::copy(values, values + n, value_of.begin());
    std::sort(value_of.begin(), value_of.begin() + n);
    different =
        static_cast<int>(std::unique(value_of.begin(), value_of.begin() + n) - value_of.begin());
    for (int i = 0; i < n; ++i) {
      line[i] = static_cast<uint8_t>(
          std::lower_bound(value_of.begin(), value_of.begin() + different, values[i]) -
          value_of.begin());
    }
  }
  LineIds ids;
  CountIds(line.data(), n, ids);

  // The palette does not change during one sort, so each value's key is
  // computed once.
  SortKeys keys;
  for (int i = 0; i < ids.count; ++i) {
    const uint8_t id = ids.id[i];
    keys.Set(id, sign * SortKeyValue(ws, key, value_of[id]));
  }
  ExactSort sort;
  sort.Sort(line.data(), n, ids, keys);
  for (int i = 0; i < n; ++i) values[i] = value_of[line[i]];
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

using Columns = std::array<std::array<uint8_t, kLineMax + 8>, 3>;

// The palette is sorted column by column for every component number of the
// range, k mod 3 for k = first..last, so PAL[0-255][0-32767] makes 32768
// passes. Each pass is a function of the palette and of k mod 3 alone (the
// working list is refilled from the palette), so once the palette comes back
// to a state it had at the same k mod 3, the passes repeat in a cycle and a
// whole number of cycles can be skipped without changing the result. The
// cycle is found with Brent's method, which keeps one saved palette.
//
// Sorting changes only the order of a column's values (and its first pass
// their high bits), so when the sorted entries hold palette indices, as
// they do but for values no file or command gives, the three columns are
// kept as bytes for the whole statement, each with its ids and their counts
// worked out once, and the palette is written back at the end. The keys
// read the colours of entries 0..255: those outside the sorted entries keep
// their values throughout.
class PaletteSort {
 public:
  PaletteSort(Workspace& ws, Line entries, int key, SortOrder order)
      : ws_(ws), entries_(entries), key_(key), sign_(Descending(key, order) ? -1 : 1) {
    for (int c = 0; c < 3; ++c) {
      for (int e = 0; e < kPalEntries; ++e) colour_[c][e] = ws.PAL[e][c];
      for (int i = 0; i < Length(); ++i)
        columns_[c][i] = static_cast<uint8_t>(ws.PAL[First() + i][c]);
      Count(c);
    }
  }

  // Whether the sorted entries hold palette indices only.
  static bool Fits(const Workspace& ws, Line entries) {
    for (int e = entries.first; e <= entries.last; ++e) {
      for (int16_t v : ws.PAL[e]) {
        if (v < 0 || v > 255) return false;
      }
    }
    return true;
  }

  // Sorts column c once, and writes it back modulo 64.
  void Pass(int c) {
    const LineIds& ids = ids_[c];
    switch (key_) {
      case 0:
        TakeKeys(ids, [](int v, int, int, int) { return v; });
        break;
      case 1:
        TakeKeys(ids, [](int, int r, int g, int b) { return r + g + b; });
        break;
      case 2:
        TakeKeys(ids, [](int, int r, int g, int b) { return -r + g + b; });
        break;
      case 3:
        TakeKeys(ids, [](int, int r, int g, int b) { return r - g + b; });
        break;
      case 4:
        TakeKeys(ids, [](int, int r, int g, int b) { return r + g - b; });
        break;
      case 5:
        TakeKeys(ids, [](int, int r, int g, int b) { return 4 * (b - r) + HalfToEven(g); });
        break;
      case 6:
        TakeKeys(ids, [](int, int r, int g, int b) { return 4 * (b - g) + HalfToEven(r); });
        break;
      default:
        TakeKeys(ids, [](int, int r, int g, int b) { return 4 * (r - b) + HalfToEven(g); });
        break;
    }
    uint8_t* line = columns_[c].data();
    sort_.Sort(line, Length(), ids, keys_);
    last_ = c;
    last_had_high_bits_ = highest_[c] > 63;
    if (last_had_high_bits_) {
      std::copy(line, line + Length(), last_line_.begin());
      for (int i = 0; i < Length(); ++i) line[i] %= 64;
      Count(c);
    }
    // The keys read the colours of the entries that the columns' values
    // name, which after each column's first pass are entries 0..63.
    const int highest = std::max({highest_[0], highest_[1], highest_[2]});
    const int named = std::min(Length(), highest + 1 - First());
    for (int i = 0; i < named; ++i) colour_[c][First() + i] = line[i];
  }

  void SaveTo(Columns& saved) const { saved = columns_; }
  bool Equals(const Columns& saved) const { return columns_ == saved; }

  // The palette, and the working list as the last pass left it (the
  // sorted values, before they were taken modulo 64).
  void WriteBack() const {
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < Length(); ++i) ws_.PAL[First() + i][c] = columns_[c][i];
    }
    if (last_ >= 0) {
      const uint8_t* line = last_had_high_bits_ ? last_line_.data() : columns_[last_].data();
      for (int i = 0; i < Length(); ++i) ws_.ScratchTable[First() + i] = line[i];
    }
  }

 private:
  // The keys of column c's values under `key`, in the order of the SORT
  // number.
  template <typename Key>
  void TakeKeys(const LineIds& ids, Key key) {
    keys_ = SortKeys{};
    for (int i = 0; i < ids.count; ++i) {
      const uint8_t v = ids.id[i];
      keys_.Set(v, sign_ * key(v, colour_[0][v], colour_[1][v], colour_[2][v]));
    }
  }

  void Count(int c) {
    ids_[c] = LineIds{};
    CountIds(columns_[c].data(), Length(), ids_[c]);
    highest_[c] = *std::max_element(ids_[c].id.begin(), ids_[c].id.begin() + ids_[c].count);
  }

  int First() const { return entries_.first; }
  int Length() const { return entries_.last - entries_.first + 1; }

  Workspace& ws_;
  Line entries_;
  int key_;
  int sign_;
  Columns columns_{};
  std::array<LineIds, 3> ids_;
  std::array<int, 3> highest_{};  // the largest id of each column
  std::array<std::array<int16_t, kPalEntries>, 3> colour_;
  SortKeys keys_;
  std::array<uint8_t, kLineMax> last_line_;
  int last_ = -1;
  bool last_had_high_bits_ = false;
  ExactSort sort_;
};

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

// Runs `passes` passes, pass p on component (first_component + p) mod 3,
// skipping whole cycles of states (Brent's method, one saved state).
template <typename Saved, typename RunPass, typename Save, typename Same>
void RunPasses(int64_t passes, int first_component, Saved& saved, RunPass run, Save save,
               Same same) {
  save(saved);
  int64_t saved_at = 0;
  int64_t window = 1;
  bool skipped = false;
  for (int64_t p = 0; p < passes;) {
    run(static_cast<int>((first_component + p) % 3));
    ++p;
    if (skipped) continue;
    const int64_t since = p - saved_at;
    if (since % 3 == 0 && same(saved)) {
      p += (passes - p) / since * since;
      skipped = true;
    } else if (since == window) {
      save(saved);
      saved_at = p;
      window *= 2;
    }
  }
}

void SortPalette(Workspace& ws, Line entries, int first_component, int last_component, int key,
                 SortOrder order) {
  const int64_t passes = int64_t{last_component} - first_component + 1;
  if (key >= 0 && key < kKeyCount && PaletteSort::Fits(ws, entries)) {
    PaletteSort sort(ws, entries, key, order);
    Columns saved;
    RunPasses(
        passes, first_component, saved, [&](int c) { sort.Pass(c); },
        [&](Columns& s) { sort.SaveTo(s); }, [&](const Columns& s) { return sort.Equals(s); });
    sort.WriteBack();
    return;
  }
  Palette saved;
  RunPasses(
      passes, first_component, saved, [&](int c) { SortPaletteColumn(ws, c, entries, key, order); },
      [&](Palette& s) { s = ws.PAL; }, [&](const Palette& s) { return ws.PAL == s; });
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
