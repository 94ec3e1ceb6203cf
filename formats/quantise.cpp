#include "formats/quantise.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/colour.h"

namespace tovik {

namespace {

struct LiqDeleter {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <class T>
using LiqPtr = std::unique_ptr<T, LiqDeleter>;

std::array<int16_t, 3> Rounded(uint8_t r, uint8_t g, uint8_t b) {
  return {static_cast<int16_t>(colour::Nearest6(r)), static_cast<int16_t>(colour::Nearest6(g)),
          static_cast<int16_t>(colour::Nearest6(b))};
}

FormatError QuantiserFailed(int code) {
  return {FormatFault::NoColours, 0, "libimagequant error " + std::to_string(code)};
}

}  // namespace

FormatResult<PaletteEntries> PaletteOfPicture(std::span<const Rgba8> pixels) {
  // How often each colour occurs as the display shows it (6 bits a
  // channel), and those colours in the order they first appear. The display
  // cannot tell the 8-bit colours of one 6-bit colour apart, so they are
  // counted as one: the histogram never holds more than 2^18 colours, however
  // large the picture, and a table of that many counts replaces a map.
  std::array<uint8_t, 256> level{};
  for (int v = 0; v < 256; ++v) level[v] = static_cast<uint8_t>(colour::Nearest6(v));
  std::vector<uint32_t> counts(size_t{1} << 18);
  PaletteEntries first_seen;
  size_t distinct = 0;
  for (const Rgba8& p : pixels) {
    if (p.a < kOpaqueFrom) continue;
    const uint32_t key6 = (uint32_t{level[p.r]} << 12) | (uint32_t{level[p.g]} << 6) | level[p.b];
    if (counts[key6]++ == 0) {
      ++distinct;
      if (first_seen.size() <= kPalEntries) {
        first_seen.push_back({static_cast<int16_t>(level[p.r]), static_cast<int16_t>(level[p.g]),
                              static_cast<int16_t>(level[p.b])});
      }
    }
  }
  if (distinct == 0) {
    return {{}, FormatError{FormatFault::NoColours, 0, "no opaque pixel"}};
  }
  if (first_seen.size() <= kPalEntries) return {std::move(first_seen), {}};

  // More colours than a palette holds: libimagequant chooses 256 from the
  // histogram, each colour as the display shows it, told that the display
  // keeps only 6 bits of each channel. The colours go in in the order of
  // their components, so the result does not depend on the pixels' order.
  std::vector<liq_histogram_entry> entries;
  entries.reserve(distinct);
  for (uint32_t key6 = 0; key6 < counts.size(); ++key6) {
    if (counts[key6] == 0) continue;
    entries.push_back({{colour::Expand6To8(static_cast<int>(key6 >> 12)),
                        colour::Expand6To8(static_cast<int>((key6 >> 6) & 63)),
                        colour::Expand6To8(static_cast<int>(key6 & 63)), 255},
                       counts[key6]});
  }
  LiqPtr<liq_attr> attr(liq_attr_create());
  if (!attr) return {{}, QuantiserFailed(LIQ_OUT_OF_MEMORY)};
  liq_set_max_colors(attr.get(), kPalEntries);
  liq_set_min_posterization(attr.get(), 2);
  LiqPtr<liq_histogram> histogram(liq_histogram_create(attr.get()));
  if (!histogram) return {{}, QuantiserFailed(LIQ_OUT_OF_MEMORY)};
  if (const liq_error e = liq_histogram_add_colors(histogram.get(), attr.get(), entries.data(),
                                                   static_cast<int>(entries.size()), 0);
      e != LIQ_OK) {
    return {{}, QuantiserFailed(e)};
  }
  liq_result* raw = nullptr;
  if (const liq_error e = liq_histogram_quantize(histogram.get(), attr.get(), &raw); e != LIQ_OK) {
    return {{}, QuantiserFailed(e)};
  }
  LiqPtr<liq_result> result(raw);
  const liq_palette* chosen = liq_get_palette(result.get());
  PaletteEntries palette;
  for (unsigned i = 0; i < chosen->count && i < kPalEntries; ++i) {
    const liq_color& c = chosen->entries[i];
    palette.push_back(Rounded(c.r, c.g, c.b));
  }
  return {std::move(palette), {}};
}

}  // namespace tovik
