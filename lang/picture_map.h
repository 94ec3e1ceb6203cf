// A picture made for another palette, or for none, put into palette
// indices of the current palette: what IMPORT BM does with a PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/png_image.h"
#include "model/tables.h"

namespace tovik {

enum class Dither { None, FloydSteinberg };

struct MappedPicture {
  std::vector<uint8_t> indices;  // the picture's pixels, rows from the top
  size_t inexact = 0;            // pixels given a colour that is not exactly theirs
  bool kept_indices = false;     // an indexed picture of the current palette
};

// Whether every entry of an indexed picture's own palette, rounded to 6
// bits, is the current palette's entry of the same index as the display
// shows it.
bool PaletteMatches(const PngPicture& p, const Palette& pal);

// The picture in indices of `pal`:
// - an indexed picture whose palette matches keeps its indices;
// - otherwise a pixel whose colour is exactly an entry's colour in one of
//   the ways programs write 6-bit levels in 8 bits (the display's
//   (v << 2) | (v >> 4), v x 255 / 63 rounded, or v << 2, the same way for
//   all three channels) takes the lowest such entry, and any other the
//   entry nearest in Oklab (the lowest of equally near ones), counted as
//   inexact. A colour that merely rounds to an entry's 6-bit colour is not
//   kept: (2,2,0) rounds to black, yet (1,1,1), shown as (4,4,4), is far
//   nearer. FloydSteinberg
//   spreads each inexact pixel's error, in linear light, over the pixels
//   to its right and below (7, 3, 5 and 1 sixteenths), so that an area
//   keeps its light; an exact pixel stays exact and passes no error on.
// Otherwise a transparent pixel (alpha below kOpaqueFrom) becomes colour 0
// and takes and passes on no error; a picture of the current palette keeps
// its indices, a transparent pixel's too.
MappedPicture MapToPalette(const PngPicture& p, const Palette& pal, Dither dither);

}  // namespace tovik
