// What the tests of EXPORT, IMPORT and REMAP share: a line run as Enter runs
// it, the reports of its outcome, random tables, a PNG read back, and a
// font of blocks.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/png_image.h"
#include "lang/exchange.h"
#include "lang/statements.h"
#include "tests/file_harness.h"

namespace tovik::test {

// The outcome of a line run as Enter runs it, without showing it.
inline Outcome RunLine(testing_files::Harness& h, const std::string& line,
                       GlyphSource glyphs = nullptr) {
  h.ws.CommandLine = line + " ";
  Outcome out = ExecuteStatement(h.ws, h.fs, glyphs);
  h.ws.CommandLine.pop_back();
  return out;
}

inline std::vector<std::string> ReportsOf(const Outcome& out, Report::Kind kind) {
  std::vector<std::string> texts;
  for (const Report& r : out.reports) {
    if (r.kind == kind) texts.push_back(r.text);
  }
  return texts;
}
inline std::vector<std::string> MessagesOf(const Outcome& out) {
  return ReportsOf(out, Report::Kind::Message);
}
inline std::vector<std::string> NoticesOf(const Outcome& out) {
  return ReportsOf(out, Report::Kind::Notice);
}

inline PngPicture ReadPng(testing_files::Harness& h, const std::string& path) {
  const std::string file = h.Get(path);
  FormatResult<PngPicture> p = DecodePng(AsBytes(file), uint64_t{1} << 30);
  EXPECT_TRUE(p.ok()) << path << ": " << (p.error ? p.error->what : "");
  return p.value.value_or(PngPicture{});
}

// Random tables: a 6-bit palette, a colour map of colours and an HL row of
// levels, a bitmap of 37 x 19 cells of colours (every cell of the table is
// one).
inline void RandomTables(Workspace& ws, uint32_t seed) {
  std::mt19937 g(seed);
  for (auto& e : ws.PAL) {
    for (auto& c : e) c = static_cast<int16_t>(g() % 64);
  }
  for (int i = 0; i < kHlBase; ++i) ws.CMP[i] = static_cast<int16_t>(g() % 256);
  for (int i = 0; i < kHlEntries; ++i) ws.CMP[kHlBase + i] = static_cast<int16_t>(g() % 32);
  ws.BmSizeX = 37;
  ws.BmSizeY = 19;
  for (auto& row : ws.BM) {
    for (auto& cell : row) cell = static_cast<int16_t>(g() % 256);
  }
}

// A font for the tests: every character a full block.
inline const std::array<uint8_t, 8>& BlockGlyph(unsigned char) {
  static const std::array<uint8_t, 8> block = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return block;
}

}  // namespace tovik::test
