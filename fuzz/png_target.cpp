// The PNG reader fed a file of arbitrary bytes, through IMPORT BM (plain
// and dithered), IMPORT CMP and IMPORT PAL: a refused file changes nothing;
// a bitmap read shows at most the table's size and holds palette indices, a
// larger one is kept whole beside it, and exported and imported again it
// comes back the same; a colour map read keeps its HL row.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/exchange_checks.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"
#include "model/whole_bitmap.h"

namespace tovik::fuzz {

namespace {

// The bitmaps compared are kept from input to input: allocated afresh for
// each, their pages would cost more than the reading they check.
BitmapCells& Kept(int which) {
  static const auto kept = std::make_unique<std::array<BitmapCells, 2>>();
  return (*kept)[which];
}

void CheckBitmap(Editor& e, const std::string& line) {
  BitmapCells& before = Kept(0);
  before = e.ws.BM;
  const int32_t before_x = e.ws.BmSizeX;
  const Outcome out = RunTyped(e, line);
  CheckBounded(e.ws);
  if (out.changed.Empty()) {
    if (e.ws.BM != before || e.ws.BmSizeX != before_x) {
      Finding("a refused picture changed BM");
    }
    return;
  }
  if (e.ws.BmSizeX < 1 || e.ws.BmSizeY < 1) Finding("a picture read as an empty bitmap");
  const std::shared_ptr<const WholeBitmap> whole = e.ws.BmWhole;
  if (whole && (!LargerThanTable(whole->width, whole->height) || whole->width > 4096 ||
                whole->height > 4096 || e.ws.BmSizeX != std::min(whole->width, kBmMaxSizeX) ||
                e.ws.BmSizeY != std::min(whole->height, kBmMaxSizeY))) {
    Finding("a whole picture of the wrong size");
  }
  for (int r = 0; r < kBmRows; ++r) {
    for (int k = 0; k < kBmColumns; ++k) {
      const bool inside = r < e.ws.BmSizeY && k < e.ws.BmSizeX;
      // The spare row and column hold the picture where it reaches them.
      const bool reached = whole && k < whole->width && r < whole->height;
      const int16_t v = e.ws.BM[r][k];
      const bool wrong = inside    ? (v < 0 || v > 255)
                         : reached ? v != whole->at(k, r)
                                   : (r < kBmMaxSizeY && v != 0);
      if (wrong) {
        Finding("BM cell " + std::to_string(r) + "," + std::to_string(k) + " is " +
                std::to_string(v));
      }
    }
  }
  BitmapCells& read = Kept(1);
  read = e.ws.BM;
  const std::vector<uint8_t> pixels = ComposeWholeBitmap(e.ws);
  RunTyped(e, "EXPORT BM,OUT.PNG");
  RunTyped(e, "IMPORT BM,OUT.PNG");
  if (e.ws.BM != read || ComposeWholeBitmap(e.ws) != pixels) {
    Finding("a bitmap exported and imported again is another");
  }
}

}  // namespace

void PngReaderInput(Input data) {
  Editor& e = PatternedEditor();
  // The patterned tables hold values a picture cannot; the bitmap and the
  // colour map are given colours so that the exports have something to write.
  for (auto& row : e.ws.BM) {
    for (int16_t& cell : row) cell = static_cast<int16_t>(cell & 255);
  }
  PutFile(e.fs, "IN.PNG", Bytes(data));
  CheckBitmap(e, "IMPORT BM,IN.PNG");
  // Dithering costs a search of the palette a pixel however few colours a
  // picture has: one of the largest size takes longer than an input may
  // here (about 10 s), so only pictures of up to a million pixels (the
  // size read plainly just now, or the bitmap a refusal left) are dithered.
  constexpr int64_t kMostDithered = int64_t{1} << 20;
  if (int64_t{BitmapWidth(e.ws)} * BitmapHeight(e.ws) <= kMostDithered) {
    CheckBitmap(e, "IMPORT BM,IN.PNG,DITHER");
  }

  const ColourMap cmp = e.ws.CMP;
  if (RunTyped(e, "IMPORT CMP,IN.PNG").changed.Empty()) {
    if (e.ws.CMP != cmp) Finding("a refused picture changed CMP");
  } else {
    for (int i = kHlBase; i < kCmpEntries; ++i) {
      if (e.ws.CMP[i] != cmp[i]) Finding("a colour-map picture changed HL");
    }
  }

  const Palette pal = e.ws.PAL;
  if (RunTyped(e, "IMPORT PAL,IN.PNG").changed.Empty()) {
    if (e.ws.PAL != pal) Finding("a refused picture changed PAL");
  } else {
    for (const auto& entry : e.ws.PAL) {
      for (const int16_t c : entry) {
        if (c < 0 || c > 255) Finding("a palette entry outside a byte");
      }
    }
  }
}

}  // namespace tovik::fuzz
