// The slowest statement of each kind at its widest ranges, typed as a user
// types it and run through ExecuteStatement, on five kinds of tables:
//
//   Random         random 6-bit palette, random colour map, rows and bitmap
//   AllDistinct    256 different colours; every line a permutation of 0..255
//   Sorted         a grey ramp; every line ascending
//   ReverseSorted  the same, descending
//   EqualKeys      components of 0 and 1 only (brightness 0..3), so the keys
//                  of nearly every line fall into a few large groups of
//                  many values
//
// Each iteration first restores the tables the statement changes, so every
// iteration does the whole work. Items are the cells the statement names as
// typed (docs/PERFORMANCE.md says which for each), so the rate is a cost per
// cell. The figures are in docs/PERFORMANCE.md.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/sample_pictures.h"
#include "files/file_system.h"
#include "formats/bm.h"
#include "formats/gpl.h"
#include "formats/palette_exchange.h"
#include "lang/statements.h"
#include "model/workspace.h"
#include "platform/font8x8.h"

namespace {

using tovik::Workspace;

enum class Tables { Random, AllDistinct, Sorted, ReverseSorted, EqualKeys };

constexpr std::array<std::pair<Tables, const char*>, 5> kTables = {{
    {Tables::Random, "Random"},
    {Tables::AllDistinct, "AllDistinct"},
    {Tables::Sorted, "Sorted"},
    {Tables::ReverseSorted, "ReverseSorted"},
    {Tables::EqualKeys, "EqualKeys"},
}};

// A line of 256 values of the given kind: random, a permutation, ascending,
// descending.
std::array<int16_t, 256> Line(Tables kind, std::mt19937& rng) {
  std::array<int16_t, 256> line;
  std::iota(line.begin(), line.end(), int16_t{0});
  switch (kind) {
    case Tables::Random:
    case Tables::EqualKeys:
      for (auto& v : line) v = static_cast<int16_t>(rng() % 256);
      break;
    case Tables::AllDistinct:
      std::shuffle(line.begin(), line.end(), rng);
      break;
    case Tables::Sorted:
      break;
    case Tables::ReverseSorted:
      std::reverse(line.begin(), line.end());
      break;
  }
  return line;
}

std::unique_ptr<Workspace> MakeTables(Tables kind) {
  auto ws = std::make_unique<Workspace>();
  std::mt19937 rng(7);
  for (int i = 0; i < tovik::kPalEntries; ++i) {
    auto& colour = ws->PAL[i];
    switch (kind) {
      case Tables::Random:
        for (auto& k : colour) k = static_cast<int16_t>(rng() % 64);
        break;
      case Tables::AllDistinct:
        colour = {static_cast<int16_t>(i % 64), static_cast<int16_t>(i / 4),
                  static_cast<int16_t>((i * 37) % 64)};
        break;
      case Tables::Sorted:
        colour.fill(static_cast<int16_t>(i / 4));
        break;
      case Tables::ReverseSorted:
        colour.fill(static_cast<int16_t>(63 - i / 4));
        break;
      case Tables::EqualKeys:
        for (auto& k : colour) k = static_cast<int16_t>(rng() % 2);
        break;
    }
  }
  for (int level = 0; level < tovik::kLevels; ++level) {
    const auto line = Line(kind, rng);
    std::copy(line.begin(), line.end(), ws->CMP.begin() + level * tovik::kColours);
  }
  const auto hl = Line(kind, rng);
  for (int i = 0; i < tovik::kHlEntries; ++i) ws->CMP[tovik::kHlBase + i] = hl[i * 2] % 32;
  for (int row = 0; row < 4; ++row) ws->LRows[row] = Line(kind, rng);
  ws->BmSizeX = tovik::kBmMaxSizeX;
  ws->BmSizeY = tovik::kBmMaxSizeY;
  for (auto& row : ws->BM) {
    const auto line = Line(kind, rng);
    for (int c = 0; c < tovik::kBmColumns; ++c) row[c] = line[c % 256];
  }
  return ws;
}

// The height of the largest bitmap read whole, 65535 pixels wide.
constexpr int32_t kHugeHeight = 1024;
constexpr int64_t kHugePixels = 65535LL * kHugeHeight;

// Which tables a statement changes, restored before each run.
enum Restore { kNothing = 0, kPalette = 1, kColourMap = 2, kRows = 4, kBitmap = 8 };

// What MOVE, SWAP and ORDER change, and the cells they renumber.
constexpr int kReordered = kPalette | kColourMap | kRows | kBitmap;
constexpr int64_t kReorderedCells = tovik::kPalEntries + tovik::kLevels * tovik::kColours +
                                    4 * 256 + tovik::kBmRows * tovik::kBmColumns;

struct Case {
  const char* name;
  const char* statement;
  int restore;
  int64_t cells;
};

// The slowest statement of each kind at its widest ranges.
const Case kCases[] = {
    // 256 entries x 65536 component indices, from the whole bitmap reversed.
    {"Assignment", "PAL[0-255][32767--32768]=BM[181-0][319-0]", kPalette, 256LL * 65536},
    // The same walk reading the palette it writes.
    {"AssignmentPaletteOntoItself", "PAL[0-255][32767--32768]=PAL[255-0][32767-0]", kPalette,
     256LL * 65536},
    {"RC", "RC BM[0-9999][0-9999],1,2", kBitmap, 182LL * 320},
    {"RB", "RB BM[0-9999][0-9999],1,2", kBitmap, 182LL * 320},
    {"BL", "BL BM[0-9999][0-9999],17", kBitmap, 182LL * 320},
    // 32768 column passes of 256 entries, for each key and order.
    {"SORT_0", "SORT PAL[0-255][0-32767],0", kPalette, 256LL * 32768},
    {"SORT_1", "SORT PAL[0-255][0-32767],1", kPalette, 256LL * 32768},
    {"SORT_2", "SORT PAL[0-255][0-32767],2", kPalette, 256LL * 32768},
    {"SORT_3", "SORT PAL[0-255][0-32767],3", kPalette, 256LL * 32768},
    {"SORT_4", "SORT PAL[0-255][0-32767],4", kPalette, 256LL * 32768},
    {"SORT_5", "SORT PAL[0-255][0-32767],5", kPalette, 256LL * 32768},
    {"SORT_6", "SORT PAL[0-255][0-32767],6", kPalette, 256LL * 32768},
    {"SORT_7", "SORT PAL[0-255][0-32767],7", kPalette, 256LL * 32768},
    {"SORT_11", "SORT PAL[0-255][0-32767],11", kPalette, 256LL * 32768},
    {"SORT_15", "SORT PAL[0-255][0-32767],15", kPalette, 256LL * 32768},
    {"SORT_17", "SORT PAL[0-255][0-32767],17", kPalette, 256LL * 32768},
    {"SORT_ColourMap", "SORT CMP[0-31][0-255],1", kColourMap, 32LL * 256},
    {"MC", "MC L0,0-63,0-63,0-63", kRows, 256},
    {"SAVE", "SAVE BM,OUT.BM", kNothing, 320LL * 182},
    // The largest bitmap read whole: 65535 x 1024 pixels, a file just
    // under 64 MB.
    {"LOAD", "LOAD BM,HUGE.BM", kBitmap, kHugePixels},
    {"AND", "AND PAL[0-3E4][0-32767],-1", kPalette, 30001LL * 32768},
    {"OR", "OR PAL[0-3E4][0-32767],1", kPalette, 30001LL * 32768},
    {"INC", "INC PAL[0-3E4][0-32767],1", kPalette, 30001LL * 32768},
    {"DEC", "DEC PAL[0-3E4][0-32767],1", kPalette, 30001LL * 32768},
    {"COLOR", "COLOR 255", kNothing, 1},
    {"RD", "RD 255,0,256", kColourMap, 32LL * 224},
    // Every light level of the whole bitmap, labelled, as one picture.
    {"EXPORT_BM_ALL", "EXPORT BM,SHEET.PNG,ALL", kNothing, 32LL * 320 * 182},
    {"EXPORT_CMP", "EXPORT CMP,MAP.PNG", kNothing, 32LL * 256},
    {"EXPORT_PAL", "EXPORT PAL,SWATCHES.PNG", kNothing, 768},
    // A 320 x 182 true-colour picture onto the palette, spreading the error.
    {"IMPORT_BM", "IMPORT BM,PICTURE.PNG,DITHER", kBitmap, 320LL * 182},
    // 256 colours chosen from a picture of about 58 000.
    {"IMPORT_PAL", "IMPORT PAL,PICTURE.PNG", kPalette, 320LL * 182},
    // The same from the largest picture a palette is taken from.
    {"IMPORT_PAL_Largest", "IMPORT PAL,LARGEST.PNG", kPalette, 4096LL * 4096},
    {"IMPORT_CMP", "IMPORT CMP,MAP.PNG", kColourMap, 32LL * 256},
    {"REMAP", "REMAP BM,OLD.GPL", kBitmap, 320LL * 182},
    {"FADE", "FADE CMP[0-31][0-255],20,24,30,LINEAR", kColourMap, 32LL * 256},
    {"ADJUST", "ADJUST PAL[0-255],SATURATION,100", kPalette, 256},
    {"TINT", "TINT PAL[0-255],63,20,0,40", kPalette, 256},
    {"CHECK_CMP", "CHECK CMP", kNothing, 32LL * 256},
    {"CHECK_PAL", "CHECK PAL", kNothing, 256LL + 32 * 256 + 320 * 182},
    // The whole palette reordered, and every cell that names an entry
    // renumbered: the map, the L rows and the whole bitmap table.
    {"MOVE", "MOVE PAL[0-127],128", kReordered, kReorderedCells},
    {"SWAP", "SWAP PAL[0-127],PAL[128-255]", kReordered, kReorderedCells},
    {"ORDER_LIGHTNESS", "ORDER PAL[0-255],LIGHTNESS", kReordered, kReorderedCells},
    {"ORDER_HUE", "ORDER PAL[0-255],HUE", kReordered, kReorderedCells},
    {"ORDER_USAGE", "ORDER PAL[0-255],USAGE", kReordered, kReorderedCells},
    {"RAMP", "RAMP PAL[0-255],OKLCH", kPalette, 256},
};

// A bitmap of width x height pixels, all of them there.
std::string BitmapFile(int32_t width, int32_t height) {
  std::string file = tovik::EncodeBmHeader(width, height);
  file.resize(tovik::kBmHeaderSize + static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = tovik::kBmHeaderSize; i < file.size(); ++i) file[i] = static_cast<char>(i * 7);
  return file;
}

// The largest bitmap read whole: 65535 x 1024 pixels, a file just under
// 64 MB.
std::string HugeBitmapFile() { return BitmapFile(65535, kHugeHeight); }

// The files the statements read: the largest bitmap that is read whole (for
// the one statement that reads it); a true-colour picture of the bitmap's
// size (and for the one statement that reads it, the largest a palette is
// taken from); a colour map as a picture; a palette of other hues.
std::unique_ptr<tovik::FileSystem> SampleFiles(const Case& c, const Workspace& ws) {
  auto fs = tovik::MakeMemoryFileSystem();
  if (std::string(c.statement).find("HUGE") != std::string::npos) {
    tovik::WriteWholeFile(*fs, "HUGE.BM", HugeBitmapFile());
  }
  tovik::WriteWholeFile(*fs, "PICTURE.PNG", tovik::bench::TrueColourPicture(320, 182));
  if (std::string(c.statement).find("LARGEST") != std::string::npos) {
    tovik::WriteWholeFile(*fs, "LARGEST.PNG", tovik::bench::TrueColourPicture(4096, 4096));
  }
  tovik::WriteWholeFile(
      *fs, "OLD.GPL",
      tovik::EncodeGpl(tovik::DisplayColours(tovik::bench::RampPalette(0.7)), "OLD"));
  Workspace copy = ws;
  copy.CommandLine = "EXPORT CMP,MAP.PNG ";
  tovik::ExecuteStatement(copy, *fs);
  return fs;
}

void RunStatement(benchmark::State& state, Tables kind, const Case& c) {
  const auto original = MakeTables(kind);
  auto ws = std::make_unique<Workspace>(*original);
  auto fs = SampleFiles(c, *original);
  // A statement that is refused would time its message.
  ws->CommandLine = std::string(c.statement) + " ";
  for (const tovik::Report& r : tovik::ExecuteStatement(*ws, *fs, &tovik::Glyph).reports) {
    if (r.kind == tovik::Report::Kind::Message || r.kind == tovik::Report::Kind::Failure) {
      state.SkipWithError((std::string(c.statement) + " is refused: " + r.text).c_str());
      return;
    }
  }
  for (auto _ : state) {
    if (c.restore & kPalette) ws->PAL = original->PAL;
    if (c.restore & kColourMap) ws->CMP = original->CMP;
    if (c.restore & kRows) ws->LRows = original->LRows;
    if (c.restore & kBitmap) ws->BM = original->BM;
    ws->CommandLine = std::string(c.statement) + " ";
    tovik::Outcome out = tovik::ExecuteStatement(*ws, *fs, &tovik::Glyph);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * c.cells);
}

// LOAD BM of the same file from the disk (the page cache, once it has been
// read), in a folder of its own.
void LoadFromDisk(benchmark::State& state) {
  char folder[] = "/tmp/tovik-bench-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) {
    state.SkipWithError("no folder for the file");
    return;
  }
  auto fs = tovik::MakePosixFileSystem();
  tovik::WriteWholeFile(*fs, "HUGE.BM", HugeBitmapFile());
  auto ws = MakeTables(Tables::Random);
  for (auto _ : state) {
    ws->CommandLine = "LOAD BM,HUGE.BM ";
    tovik::Outcome out = tovik::ExecuteStatement(*ws, *fs);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * kHugePixels);
  fs->Remove("HUGE.BM");
  if (chdir("/") == 0) rmdir(folder);
}
BENCHMARK(LoadFromDisk)->Name("Statement/LOAD/FromDisk")->Unit(benchmark::kMillisecond);

// LOAD and SAVE of a 1024 x 1024 bitmap, larger than the table, kept whole
// and written whole, in memory: the statement after the bitmap was loaded
// once. Items are the bitmap's pixels.
void WholeBitmapStatement(benchmark::State& state, const char* statement) {
  auto fs = tovik::MakeMemoryFileSystem();
  tovik::WriteWholeFile(*fs, "SQUARE.BM", BitmapFile(1024, 1024));
  auto ws = MakeTables(Tables::Random);
  for (const char* line : {"LOAD BM,SQUARE.BM", statement}) {
    ws->CommandLine = std::string(line) + " ";
    for (const tovik::Report& r : tovik::ExecuteStatement(*ws, *fs).reports) {
      if (r.kind == tovik::Report::Kind::Message || r.kind == tovik::Report::Kind::Failure) {
        state.SkipWithError((std::string(line) + " is refused: " + r.text).c_str());
        return;
      }
    }
  }
  for (auto _ : state) {
    ws->CommandLine = std::string(statement) + " ";
    tovik::Outcome out = tovik::ExecuteStatement(*ws, *fs);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 1024LL * 1024);
}
BENCHMARK_CAPTURE(WholeBitmapStatement, Load, "LOAD BM,SQUARE.BM")
    ->Name("Statement/LOAD/Whole1024x1024")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeBitmapStatement, Save, "SAVE BM,OUT.BM")
    ->Name("Statement/SAVE/Whole1024x1024")
    ->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
  for (const Case& c : kCases) {
    for (const auto& [kind, tables] : kTables) {
      benchmark::RegisterBenchmark((std::string("Statement/") + c.name + "/" + tables).c_str(),
                                   RunStatement, kind, c)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
