#include "formats/quantise.h"

#include <libimagequant.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <unordered_map>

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

uint32_t Key(const Rgba8& p) { return (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b; }

FormatError QuantiserFailed(int code) {
  return {FormatFault::NoColours, 0, "libimagequant error " + std::to_string(code)};
}

}  // namespace

FormatResult<PaletteEntries> PaletteOfPicture(std::span<const Rgba8> pixels) {
  // How often each 8-bit colour occurs, and the 6-bit colours in the order
  // they first appear.
  std::unordered_map<uint32_t, unsigned> counts;
  std::vector<bool> seen6(1 << 18);
  PaletteEntries first_seen;
  for (const Rgba8& p : pixels) {
    if (p.a < kOpaqueFrom) continue;
    ++counts[Key(p)];
    const std::array<int16_t, 3> c = Rounded(p.r, p.g, p.b);
    const uint32_t key6 = (uint32_t(c[0]) << 12) | (uint32_t(c[1]) << 6) | uint32_t(c[2]);
    if (first_seen.size() <= kPalEntries && !seen6[key6]) {
      seen6[key6] = true;
      first_seen.push_back(c);
    }
  }
  if (counts.empty()) {
    return {{}, FormatError{FormatFault::NoColours, 0, "no opaque pixel"}};
  }
  if (first_seen.size() <= kPalEntries) return {std::move(first_seen), {}};

  // More colours than a palette holds: libimagequant chooses 256 from the
  // histogram, told that the display keeps only 6 bits of each channel.
  std::vector<liq_histogram_entry> entries;
  entries.reserve(counts.size());
  for (const auto& [key, count] : counts) {
    entries.push_back({{static_cast<unsigned char>(key >> 16), static_cast<unsigned char>(key >> 8),
                        static_cast<unsigned char>(key), 255},
                       count});
  }
  // The map's order depends on its hashing; the histogram's should not.
  std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
    return std::tie(x.color.r, x.color.g, x.color.b) < std::tie(y.color.r, y.color.g, y.color.b);
  });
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
