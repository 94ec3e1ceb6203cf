// The demo files that the build makes, read through their codecs, for tests
// that want a palette and a colour map as a game's look.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "formats/cmp.h"
#include "formats/pal.h"
#include "model/tables.h"

namespace tovik::test {

inline std::string DemoFileBytes(const std::string& name) {
  std::ifstream in(std::string(TOVIK_BINARY_DIR) + "/share/tovik/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline Palette DemoPalette() {
  const auto decoded = DecodePal(AsBytes(DemoFileBytes("secbase.PAL")));
  EXPECT_TRUE(decoded.ok()) << "the demo palette";
  return decoded.value.value_or(Palette{});
}

// The demo colour map, its spare entry 0.
inline ColourMap DemoColourMap() {
  const auto decoded = DecodeCmp(AsBytes(DemoFileBytes("secbase.CMP")));
  EXPECT_TRUE(decoded.ok()) << "the demo colour map";
  ColourMap cmp{};
  if (decoded.value) std::copy(decoded.value->begin(), decoded.value->end(), cmp.begin());
  return cmp;
}

}  // namespace tovik::test
