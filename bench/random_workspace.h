// The workspace the benchmarks work on: a random 6-bit palette, a random
// colour map and a full-size bitmap of random indices, the same every run.
#pragma once

#include <memory>
#include <random>

#include "model/workspace.h"

namespace tovik::bench {

inline std::unique_ptr<Workspace> RandomWorkspace() {
  auto ws = std::make_unique<Workspace>();
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> component(0, 63);
  std::uniform_int_distribution<int> index(0, 255);
  for (auto& e : ws->PAL) {
    for (auto& k : e) k = static_cast<int16_t>(component(rng));
  }
  for (int i = 0; i < kCmpFileEntries; ++i) ws->CMP[i] = static_cast<int16_t>(index(rng));
  ws->BmSizeX = kBmMaxSizeX;
  ws->BmSizeY = kBmMaxSizeY;
  for (auto& row : ws->BM) {
    for (auto& cell : row) cell = static_cast<int16_t>(index(rng));
  }
  return ws;
}

}  // namespace tovik::bench
