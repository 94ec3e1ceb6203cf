#include "formats/quantise.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/colour.h"

// Debian's libimagequant runs its loops on libgomp's threads; the build says
// so by TOVIK_LIQ_OPENMP and links the same runtime. The page's libimagequant
// is compiled without OpenMP, and so is this file's part of it there.
#if defined(TOVIK_LIQ_OPENMP) && __has_include(<omp.h>)
#include <omp.h>
#define TOVIK_BOUND_LIQ_THREADS 1
#endif

namespace tovik {

namespace {

// libimagequant's threads wait busily between its loops (libgomp spins
// before it sleeps), and on a histogram of at most 2^18 colours the waiting
// of every core costs many times the work: 1 to 2 s of CPU for a 320 x 182
// picture where one thread needs 10 to 60 ms, and on a busy machine the
// wall time grows too (docs/PERFORMANCE.md). So the call runs on the
// calling thread alone, for every picture. libgomp reads OMP_NUM_THREADS and OMP_WAIT_POLICY when
// it is loaded, before main, so the number is set here, for this thread, and put back afterwards.
// One thread is also what the page's libimagequant does, so both builds sum libimagequant's k-means
// in the same order and choose the same colours.
class OneQuantiserThread {
 public:
#ifdef TOVIK_BOUND_LIQ_THREADS
  OneQuantiserThread() : before_(omp_get_max_threads()) { omp_set_num_threads(1); }
  ~OneQuantiserThread() { omp_set_num_threads(before_); }
  OneQuantiserThread(const OneQuantiserThread&) = delete;
  OneQuantiserThread& operator=(const OneQuantiserThread&) = delete;

 private:
  int before_;
#else
  // Without OpenMP libimagequant runs on the calling thread anyway.
  OneQuantiserThread() {}
#endif
};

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

// A colour of the picture as the display shows it, and how many pixels
// have it.
struct Counted {
  colour::Oklab lab;
  double count = 0;
  std::array<int16_t, 3> entry{};
};

// The 6-bit colour nearest in Oklab to `want`: of the levels either side of
// its channels, the one nearest, so that an entry moved to the mean of its
// pixels is the display's colour that serves them best.
std::array<int16_t, 3> Nearest6Bit(const colour::Oklab& want) {
  const colour::LinearRgb light = colour::LinearFromOklab(want);
  std::array<int, 3> low{};
  const double channels[3] = {light.r, light.g, light.b};
  for (int k = 0; k < 3; ++k) {
    const double level =
        colour::LinearToSrgb(std::clamp(channels[k], 0.0, 1.0)) * colour::kMaxLevel;
    low[k] = std::clamp(static_cast<int>(std::floor(level)), 0, colour::kMaxLevel - 1);
  }
  std::array<int16_t, 3> best{};
  double best_d = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const std::array<int16_t, 3> c = {static_cast<int16_t>(low[0] + (corner & 1)),
                                      static_cast<int16_t>(low[1] + ((corner >> 1) & 1)),
                                      static_cast<int16_t>(low[2] + ((corner >> 2) & 1))};
    const double d = colour::Distance2(colour::OklabOf6(c[0], c[1], c[2]), want);
    if (corner == 0 || d < best_d) {
      best = c;
      best_d = d;
    }
  }
  return best;
}

// A few passes of k-means over the chosen palette, in the space and with
// the search that IMPORT BM maps a picture by: each colour of the picture
// goes to its nearest entry (NearestSearch, the lowest of equally near
// ones), and each entry moves to the 6-bit colour nearest to the mean of
// its colours. libimagequant chooses in its own space and at 8 bits; its
// palette rounded to 6 bits maps the picture a few per cent worse than it
// could, and some of its colours fall onto one 6-bit colour. An entry that
// no colour goes to (such a second copy, or one past libimagequant's
// colours) takes the colour that is worst served, one entry each, the worst
// first. The passes stop when the palette no longer changes or serves the
// picture no better (the sum of squared distances, weighted by the pixels),
// keeping the best palette. Every step is in a fixed order over the colours
// sorted by their 6-bit value, so the result depends on the colours alone.
void Refine(const std::vector<Counted>& colours, Palette* palette) {
  // Two moves and a last look: most of the gain is in the first two (on the
  // landscape of bench/picture_palette.sh, 0.994 times pngquant's error
  // after two, 0.993 after four), and each pass costs about 1 ms for a
  // photograph of the bitmap's size.
  constexpr int kPasses = 2;
  double best_error = 0;
  Palette best = *palette;
  std::vector<double> error(colours.size());
  for (int pass = 0; pass <= kPasses; ++pass) {
    const colour::NearestSearch search(colour::PaletteOklab(*palette));
    std::array<colour::Oklab, kPalEntries> sum{};
    std::array<double, kPalEntries> weight{};
    double total = 0;
    for (size_t j = 0; j < colours.size(); ++j) {
      const Counted& c = colours[j];
      const int e = search.Nearest(c.lab);
      const colour::Oklab at =
          colour::OklabOf6((*palette)[e][0], (*palette)[e][1], (*palette)[e][2]);
      error[j] = c.count * colour::Distance2(c.lab, at);
      total += error[j];
      sum[e].L += c.count * c.lab.L;
      sum[e].a += c.count * c.lab.a;
      sum[e].b += c.count * c.lab.b;
      weight[e] += c.count;
    }
    if (pass > 0 && total >= best_error) break;
    best_error = total;
    best = *palette;
    if (pass == kPasses) break;

    Palette next = *palette;
    for (int e = 0; e < kPalEntries; ++e) {
      if (weight[e] == 0) continue;
      next[e] = Nearest6Bit({sum[e].L / weight[e], sum[e].a / weight[e], sum[e].b / weight[e]});
    }
    // The entries no colour went to, each given one of the worst served
    // colours, the worst first (of equal errors the lower colour).
    std::vector<int> unused;
    for (int e = 0; e < kPalEntries; ++e) {
      if (weight[e] == 0) unused.push_back(e);
    }
    if (!unused.empty()) {
      std::vector<uint32_t> worst(colours.size());
      for (uint32_t j = 0; j < worst.size(); ++j) worst[j] = j;
      const size_t n = std::min(unused.size(), worst.size());
      std::partial_sort(worst.begin(), worst.begin() + static_cast<ptrdiff_t>(n), worst.end(),
                        [&](uint32_t x, uint32_t y) {
                          return error[x] > error[y] || (error[x] == error[y] && x < y);
                        });
      for (size_t k = 0; k < n; ++k) next[unused[k]] = colours[worst[k]].entry;
    }
    if (next == *palette) break;
    *palette = next;
  }
  *palette = best;
}

}  // namespace

namespace {

// PaletteOfPicture's work. `owned`, when given, holds the pixels, and is
// emptied once they are counted: what follows needs only the counts, and a
// large picture's pixels are most of what the choice would hold on to.
FormatResult<PaletteEntries> ChoosePalette(std::span<const Rgba8> pixels,
                                           std::vector<Rgba8>* owned) {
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
  if (owned != nullptr) std::vector<Rgba8>().swap(*owned);
  if (distinct == 0) {
    return {{}, FormatError{FormatFault::NoColours, 0, "no opaque pixel"}};
  }
  if (first_seen.size() <= kPalEntries) return {std::move(first_seen), {}};

  // More colours than a palette holds: libimagequant chooses 256 from the
  // histogram, each colour as the display shows it, told that the display
  // keeps only 6 bits of each channel. The colours go in in the order of
  // their components, so the result does not depend on the pixels' order.
  std::vector<liq_histogram_entry> entries;
  std::vector<Counted> colours;
  entries.reserve(distinct);
  colours.reserve(distinct);
  for (uint32_t key6 = 0; key6 < counts.size(); ++key6) {
    if (counts[key6] == 0) continue;
    const std::array<int16_t, 3> e = {static_cast<int16_t>(key6 >> 12),
                                      static_cast<int16_t>((key6 >> 6) & 63),
                                      static_cast<int16_t>(key6 & 63)};
    entries.push_back(
        {{colour::Expand6To8(e[0]), colour::Expand6To8(e[1]), colour::Expand6To8(e[2]), 255},
         counts[key6]});
    colours.push_back({colour::OklabOf6(e[0], e[1], e[2]), static_cast<double>(counts[key6]), e});
  }
  const OneQuantiserThread one_thread;
  LiqPtr<liq_attr> attr(liq_attr_create());
  if (!attr) return {{}, QuantiserFailed(LIQ_OUT_OF_MEMORY)};
  liq_set_max_colors(attr.get(), kPalEntries);
  liq_set_min_posterization(attr.get(), 2);
  // Speed 6: libimagequant's median cut with fewer of its rounds of trial
  // and feedback than the default 4; Refine's passes in Oklab then do
  // better than those rounds did (the landscape of bench/picture_palette.sh
  // maps at 0.994 times pngquant's error, against 1.056 times at speed 4
  // without them) in less time than they took. From speed 7 up
  // libimagequant's choice is no longer the same with and without SSE, so
  // the page would choose other colours than the desktop.
  liq_set_speed(attr.get(), 6);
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
  // The palette rounded to 6 bits, every entry past libimagequant's own
  // starting as a copy of its first, then refined for the mapping.
  const liq_palette* chosen = liq_get_palette(result.get());
  if (chosen->count == 0) return {{}, QuantiserFailed(LIQ_QUALITY_TOO_LOW)};
  Palette refined{};
  for (int i = 0; i < kPalEntries; ++i) {
    const liq_color& c = chosen->entries[static_cast<unsigned>(i) < chosen->count ? i : 0];
    refined[i] = Rounded(c.r, c.g, c.b);
  }
  Refine(colours, &refined);
  return {PaletteEntries(refined.begin(), refined.end()), {}};
}

}  // namespace

FormatResult<PaletteEntries> PaletteOfPicture(std::span<const Rgba8> pixels) {
  return ChoosePalette(pixels, nullptr);
}

FormatResult<PaletteEntries> PaletteOfPicture(std::vector<Rgba8>&& pixels) {
  return ChoosePalette(pixels, &pixels);
}

}  // namespace tovik
