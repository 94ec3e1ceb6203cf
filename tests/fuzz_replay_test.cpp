// Replays the fuzz targets' seed corpus and every past finding through the
// targets' own bodies, so that each ctest run (and its sanitizer build)
// checks them without the fuzzer. A target that meets something wrong aborts
// the test program, naming what it met.
//
// fuzz/regressions/<target>/ holds the inputs that once were findings; each
// stays there after its fix, as a test that it stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace tovik::fuzz {

// Test names and failures show a target by its name.
void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedCorpusAndPastFindingsRunClean) {
  const Target& target = GetParam();
  const fs::path root = TOVIK_FUZZ_DIR;
  const std::vector<fs::path> seeds = InputsIn(root / "corpus" / target.name);
  EXPECT_FALSE(seeds.empty()) << "no seed corpus for " << target.name;
  std::vector<fs::path> inputs = seeds;
  for (const fs::path& p : InputsIn(root / "regressions" / target.name)) inputs.push_back(p);
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<uint8_t> bytes = FileBytes(input);
    target.run({bytes.data(), bytes.size()});
  }
}

TEST_P(FuzzReplay, EmptyAndOneByteInputsRunClean) {
  const Target& target = GetParam();
  target.run({});
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    target.run({&byte, 1});
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(Targets()),
                         [](const testing::TestParamInfo<Target>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tovik::fuzz
