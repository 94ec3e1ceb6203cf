// PNG files made to cost a reader minutes and gigabytes: compressed text
// chunks, and pixel data that inflates to gigabytes after the rows. Each is
// read in a child process whose processor time is limited far above what
// reading it should take, so that a reader that does the work the file asks
// for is killed instead of stalling the run, and whose growth in memory is
// checked.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "formats/file_formats.h"
#include "formats/palette_exchange.h"
#include "formats/png_image.h"
#include "tests/png_samples.h"

namespace tovik {
namespace {

using test::IhdrData;
using test::PngChunk;

// A line "Name:   N kB" of this process's status, in KiB.
long StatusKib(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

// Runs `read` in a child allowed `seconds` of processor time; true when it
// ended by itself and `read` said yes, with its peak of memory at most
// `mib` MiB over what the child had when it began.
bool EndsWithin(int seconds, long mib, const std::function<bool()>& read) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds)};
    setrlimit(RLIMIT_CPU, &limit);
    // The peak starts again from what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKib("VmRSS");
    if (!read()) _exit(1);
    const long grown = StatusKib("VmHWM") - before;
    if (grown > mib * 1024) {
      std::fprintf(stderr, "grew by %ld KiB\n", grown);
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "too much memory";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An indexed picture of the bitmap's size, every pixel entry 1.
std::string IndexedRows() {
  std::string rows;
  for (int y = 0; y < 182; ++y) rows += '\0' + std::string(320, '\1');
  return rows;
}
const std::string kPalette = PngChunk("PLTE", std::string(6, '\x20'));

// Each reader of a picture ends at once however much the text chunks
// before its pixels would inflate to (here 150 of 8 MB each, 1.2 GB), and
// reads the picture.
TEST(HostilePng, TextChunksAreSkippedNotInflated) {
  const std::string file = test::PngOfIdats(IhdrData(320, 182, 8, PNG_COLOR_TYPE_PALETTE),
                                            kPalette + test::CompressedTextChunks(150, 8'000'000),
                                            test::Deflated(IndexedRows()));
  ASSERT_LT(file.size(), 2u << 20);
  EXPECT_TRUE(EndsWithin(2, 64, [&] {
    const FormatResult<PngPicture> p = DecodePng(AsBytes(file), 320 * 182);
    return p.ok() && p.value->indices == std::vector<uint8_t>(320 * 182, 1);
  }));
  // IMPORT PAL's reading of a picture.
  EXPECT_TRUE(EndsWithin(2, 64, [&] { return DecodeAnyPalette(AsBytes(file), "A.PNG").ok(); }));
}

// Pixel data that goes on after the rows (here 4 GiB of zeros in a file of
// 4 MB) is not inflated: the picture is its rows, the rest is ignored.
TEST(HostilePng, PixelDataAfterTheRowsIsIgnored) {
  const std::string file = test::PngOfIdats(IhdrData(320, 182, 8, PNG_COLOR_TYPE_PALETTE), kPalette,
                                            test::DeflatedWithZerosAfter(IndexedRows(), 4096));
  ASSERT_LT(file.size(), 8u << 20);
  EXPECT_TRUE(EndsWithin(2, 64, [&] {
    const FormatResult<PngPicture> p = DecodePng(AsBytes(file), 320 * 182);
    return p.ok() && p.value->indices == std::vector<uint8_t>(320 * 182, 1);
  }));
  EXPECT_TRUE(EndsWithin(2, 64, [&] { return DecodeAnyPalette(AsBytes(file), "A.PNG").ok(); }));
}

// A picture's colours cost the picture, four bytes a pixel, and little
// more: its rows are unpacked straight into it (here 4096 x 4096, 64 MiB).
TEST(HostilePng, APictureCostsFourBytesAPixel) {
  const std::string file = test::WriteSamplePng(test::RgbSample(4096, 4096));
  EXPECT_TRUE(
      EndsWithin(20, 64 + 16, [&] { return DecodeAnyPalette(AsBytes(file), "A.PNG").ok(); }));
}

// Whether the memory a reading takes is the program's own: the address
// sanitizer keeps freed memory resident for a while to catch its later use.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsTheProgramsOwn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryIsTheProgramsOwn = false;
#else
constexpr bool kMemoryIsTheProgramsOwn = true;
#endif
#else
constexpr bool kMemoryIsTheProgramsOwn = true;
#endif

// A picture of every colour the display shows, 64 pixels of each: the
// choice of its palette holds libimagequant's histogram of 2^18 colours,
// for which the pixels are let go once they are counted, so the reading
// still costs the pixels and little more.
TEST(HostilePng, ChoosingThePaletteOfEveryColourCostsNoMoreThanThePixels) {
  test::SamplePng s;
  s.width = 4096;
  s.height = 4096;
  s.rows.resize(size_t{4096} * 4096 * 3);
  for (uint32_t i = 0; i < 4096u * 4096u; ++i) {
    const uint32_t c = i & 0x3FFFF;
    s.rows[3 * size_t{i}] = static_cast<uint8_t>((c >> 12) << 2);
    s.rows[3 * size_t{i} + 1] = static_cast<uint8_t>(((c >> 6) & 63) << 2);
    s.rows[3 * size_t{i} + 2] = static_cast<uint8_t>((c & 63) << 2);
  }
  const std::string file = test::WriteSamplePng(s);
  const long mib = kMemoryIsTheProgramsOwn ? 64 + 16 : 4096;
  EXPECT_TRUE(EndsWithin(20, mib, [&] { return DecodeAnyPalette(AsBytes(file), "A.PNG").ok(); }));
}

}  // namespace
}  // namespace tovik
