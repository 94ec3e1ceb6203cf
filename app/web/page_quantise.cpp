// The palette of a true-colour picture in the page (formats/quantise.h),
// where libimagequant does not build: a picture of up to 256 colours gives
// exactly those, in the order they first appear, as on the desktop; one of
// more colours gets 256 chosen by median cut (each box of colours split at
// its weighted median along its widest side, each box's colour its pixels'
// mean), which chooses other colours than libimagequant does.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "formats/quantise.h"
#include "model/colour.h"

namespace tovik {

namespace {

struct Counted {
  std::array<int, 3> c;
  uint64_t count;
};

struct Box {
  std::vector<Counted> colours;
  int Widest(int* range) const {
    int best = 0;
    *range = -1;
    for (int k = 0; k < 3; ++k) {
      int low = 63, high = 0;
      for (const Counted& x : colours) {
        low = std::min(low, x.c[k]);
        high = std::max(high, x.c[k]);
      }
      if (high - low > *range) {
        *range = high - low;
        best = k;
      }
    }
    return best;
  }
  uint64_t Pixels() const {
    uint64_t n = 0;
    for (const Counted& x : colours) n += x.count;
    return n;
  }
};

}  // namespace

FormatResult<PaletteEntries> PaletteOfPicture(std::span<const Rgba8> pixels) {
  // The opaque colours at the display's 6-bit levels, in the order they
  // first appear, with how often.
  std::map<std::array<int, 3>, size_t> seen;
  std::vector<Counted> colours;
  for (const Rgba8& p : pixels) {
    if (p.a < kOpaqueFrom) continue;
    const std::array<int, 3> c = {colour::Nearest6(p.r), colour::Nearest6(p.g),
                                  colour::Nearest6(p.b)};
    const auto [it, added] = seen.emplace(c, colours.size());
    if (added) colours.push_back({c, 0});
    ++colours[it->second].count;
  }
  PaletteEntries entries;
  if (colours.size() <= 256) {
    for (const Counted& x : colours) {
      entries.push_back({static_cast<int16_t>(x.c[0]), static_cast<int16_t>(x.c[1]),
                         static_cast<int16_t>(x.c[2])});
    }
    return {std::move(entries), {}};
  }

  std::vector<Box> boxes(1);
  boxes[0].colours = std::move(colours);
  while (boxes.size() < 256) {
    // The box of the most pixels that can still be split.
    int chosen = -1;
    uint64_t most = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      int range = 0;
      boxes[i].Widest(&range);
      const uint64_t n = boxes[i].Pixels();
      if (range > 0 && n > most) {
        most = n;
        chosen = static_cast<int>(i);
      }
    }
    if (chosen < 0) break;
    Box& box = boxes[static_cast<size_t>(chosen)];
    int range = 0;
    const int k = box.Widest(&range);
    std::stable_sort(box.colours.begin(), box.colours.end(),
                     [k](const Counted& a, const Counted& b) { return a.c[k] < b.c[k]; });
    // The weighted median, leaving at least one colour on each side.
    const uint64_t half = most / 2;
    uint64_t sum = 0;
    size_t cut = 1;
    for (; cut < box.colours.size() - 1; ++cut) {
      sum += box.colours[cut - 1].count;
      if (sum >= half) break;
    }
    Box upper;
    upper.colours.assign(box.colours.begin() + static_cast<std::ptrdiff_t>(cut), box.colours.end());
    box.colours.resize(cut);
    boxes.push_back(std::move(upper));
  }
  for (const Box& box : boxes) {
    std::array<uint64_t, 3> total{};
    const uint64_t n = box.Pixels();
    for (const Counted& x : box.colours) {
      for (int k = 0; k < 3; ++k) total[k] += static_cast<uint64_t>(x.c[k]) * x.count;
    }
    std::array<int16_t, 3> entry{};
    for (int k = 0; k < 3; ++k) entry[k] = static_cast<int16_t>((total[k] + n / 2) / n);
    entries.push_back(entry);
  }
  return {std::move(entries), {}};
}

}  // namespace tovik
