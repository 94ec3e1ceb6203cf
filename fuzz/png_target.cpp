// The PNG reader fed a file of arbitrary bytes, through IMPORT BM (plain
// and dithered), IMPORT CMP and IMPORT PAL: a refused file changes nothing;
// a bitmap read stays within the table's size and holds palette indices,
// and exported and imported again it comes back the same; a colour map read
// keeps its HL row.
#include <array>
#include <memory>
#include <string>

#include "fuzz/exchange_checks.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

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
  for (int r = 0; r < kBmRows; ++r) {
    for (int k = 0; k < kBmColumns; ++k) {
      const bool inside = r < e.ws.BmSizeY && k < e.ws.BmSizeX;
      const int16_t v = e.ws.BM[r][k];
      if (inside ? (v < 0 || v > 255) : (r < kBmMaxSizeY && v != 0)) {
        Finding("BM cell " + std::to_string(r) + "," + std::to_string(k) + " is " +
                std::to_string(v));
      }
    }
  }
  BitmapCells& read = Kept(1);
  read = e.ws.BM;
  RunTyped(e, "EXPORT BM,OUT.PNG");
  RunTyped(e, "IMPORT BM,OUT.PNG");
  if (e.ws.BM != read) Finding("a bitmap exported and imported again is another");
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
  CheckBitmap(e, "IMPORT BM,IN.PNG,DITHER");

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
