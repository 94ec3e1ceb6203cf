#include "platform/font8x8.h"

#include <gtest/gtest.h>

#include <string>

namespace tovik {
namespace {

bool On(const GlyphRows& g, int x, int y) { return (g[y] & (0x80 >> x)) != 0; }

// The columns of the top or bottom pixel row that are ink, or the rows of the
// left or right pixel column, as a pattern of '#' and '.'.
std::string Edge(const GlyphRows& g, char side) {
  std::string s;
  for (int k = 0; k < 8; ++k) {
    switch (side) {
      case 'u':
        s += On(g, k, 0) ? '#' : '.';
        break;
      case 'd':
        s += On(g, k, 7) ? '#' : '.';
        break;
      case 'l':
        s += On(g, 0, k) ? '#' : '.';
        break;
      default:
        s += On(g, 7, k) ? '#' : '.';
        break;
    }
  }
  return s;
}

TEST(Font, HasItsOwnShapeForEveryPrintableCharacterAndTheBlocks) {
  for (int c = 32; c <= 126; ++c) EXPECT_TRUE(HasGlyph(static_cast<unsigned char>(c))) << c;
  for (int c = 176; c <= 223; ++c) EXPECT_TRUE(HasGlyph(static_cast<unsigned char>(c))) << c;
  for (int c : {16, 17, 24, 25, 26, 27, 30, 31, 174, 175, 241, 246, 248, 249, 250, 254}) {
    EXPECT_TRUE(HasGlyph(static_cast<unsigned char>(c))) << c;
  }
  // Every printable character but the blank shows some ink.
  for (int c = 33; c <= 126; ++c) {
    int ink = 0;
    for (uint8_t row : Glyph(static_cast<unsigned char>(c))) ink += row != 0 ? 1 : 0;
    EXPECT_GT(ink, 0) << static_cast<char>(c);
  }
}

TEST(Font, FullBlockAndHalfBlocks) {
  const GlyphRows& full = Glyph(219);
  for (uint8_t row : full) EXPECT_EQ(row, 0xFF);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(Glyph(220)[y], y >= 4 ? 0xFF : 0x00) << "lower half, row " << y;
    EXPECT_EQ(Glyph(223)[y], y < 4 ? 0xFF : 0x00) << "upper half, row " << y;
    EXPECT_EQ(Glyph(221)[y], 0xF0) << "left half, row " << y;
    EXPECT_EQ(Glyph(222)[y], 0x0F) << "right half, row " << y;
  }
}

TEST(Font, ShadesGetDarkerInTurn) {
  int previous = 0;
  for (int c = 176; c <= 178; ++c) {
    int ink = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) ink += On(Glyph(static_cast<unsigned char>(c)), x, y) ? 1 : 0;
    }
    EXPECT_GT(ink, previous) << c;
    previous = ink;
  }
  EXPECT_EQ(previous, 48);  // the dark shade is three quarters ink
}

// Each box-drawing character's lines leave the cell where their neighbours
// expect them: a single line in column or row 3, a double one in 2 and 4.
TEST(Font, BoxDrawingLinesMeetAtTheCellEdges) {
  constexpr int N = 0, S = 1, D = 2;  // none, single, double
  const struct {
    int code;
    int up, down, left, right;
  } boxes[] = {
      {179, S, S, N, N}, {180, S, S, S, N}, {181, S, S, D, N}, {182, D, D, S, N}, {183, N, D, S, N},
      {184, N, S, D, N}, {185, D, D, D, N}, {186, D, D, N, N}, {187, N, D, D, N}, {188, D, N, D, N},
      {189, D, N, S, N}, {190, S, N, D, N}, {191, N, S, S, N}, {192, S, N, N, S}, {193, S, N, S, S},
      {194, N, S, S, S}, {195, S, S, N, S}, {196, N, N, S, S}, {197, S, S, S, S}, {198, S, S, N, D},
      {199, D, D, N, S}, {200, D, N, N, D}, {201, N, D, N, D}, {202, D, N, D, D}, {203, N, D, D, D},
      {204, D, D, N, D}, {205, N, N, D, D}, {206, D, D, D, D}, {207, S, N, D, D}, {208, D, N, S, S},
      {209, N, S, D, D}, {210, N, D, S, S}, {211, D, N, N, S}, {212, S, N, N, D}, {213, N, S, N, D},
      {214, N, D, N, S}, {215, D, D, S, S}, {216, S, S, D, D}, {217, S, N, S, N}, {218, N, S, N, S},
  };
  const char* edge[3] = {"........", "...#....", "..#.#..."};
  for (const auto& b : boxes) {
    const GlyphRows& g = Glyph(static_cast<unsigned char>(b.code));
    EXPECT_EQ(Edge(g, 'u'), edge[b.up]) << b.code << " top";
    EXPECT_EQ(Edge(g, 'd'), edge[b.down]) << b.code << " bottom";
    EXPECT_EQ(Edge(g, 'l'), edge[b.left]) << b.code << " left";
    EXPECT_EQ(Edge(g, 'r'), edge[b.right]) << b.code << " right";
  }
}

}  // namespace
}  // namespace tovik
