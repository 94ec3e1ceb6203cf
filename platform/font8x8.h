// The editor's own 8 x 8 text font, in the PC character set (code page 437).
//
// It draws the printable characters 32..126, the shading blocks 176..178,
// the box-drawing characters 179..218, the full block 219 and the half
// blocks 220..223, and a few more that a plain text file may hold (arrows,
// triangles, guillemets, degree, plus-minus, division, bullets, the small
// square). Characters 0 and 255 are blank, as on the PC; every other
// character draws as a small hollow box, so that a byte the font lacks is
// still seen on the screen.
#pragma once

#include <array>
#include <cstdint>

namespace tovik {

// A glyph's eight pixel rows, top first; bit 7 is the leftmost pixel.
using GlyphRows = std::array<uint8_t, 8>;

const GlyphRows& Glyph(unsigned char c);
// Whether the font has a shape of its own for `c` (otherwise the box).
bool HasGlyph(unsigned char c);

}  // namespace tovik
