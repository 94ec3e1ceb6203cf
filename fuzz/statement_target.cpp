// Statements on random tables: each line goes to ParseOperand as it is and,
// as far as the command line can hold it, through the commit to the
// statement, with the sample files there to load and save. Palette sorts of
// every length run as typed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/command_line.h"
#include "editor/dispatch.h"
#include "editor/startup.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"
#include "lang/parse.h"

namespace tovik::fuzz {

namespace {

// A random palette, colour map and bitmap in the workspace.
void RandomiseTables(Workspace& ws, uint32_t seed) {
  Random r(seed);
  for (auto& entry : ws.PAL) {
    for (int16_t& c : entry) c = r.Component();
  }
  for (int i = 0; i < kCmpFileEntries; ++i) ws.CMP[i] = static_cast<int16_t>(r.Below(256));
  ws.BmSizeX = r.Below(kBmMaxSizeX + 1);
  ws.BmSizeY = r.Below(kBmMaxSizeY + 1);
  for (int y = 0; y < ws.BmSizeY; ++y) {
    for (int x = 0; x < ws.BmSizeX; ++x) ws.BM[y][x] = static_cast<int16_t>(r.Below(256));
  }
  ws.CurrentColour = static_cast<int16_t>(r.Below(256));
}

// What the command line can hold of a line: the characters 32..122, letters
// upper-cased, at most 77 of them.
std::string Typed(const std::string& line) {
  std::string typed;
  for (const char c : line) {
    if (c < 32 || c > 122) continue;
    typed += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (typed.size() == static_cast<size_t>(kCommandLineMax)) break;
  }
  return typed;
}

// The editor of this target: the sample files, and one saved state for each
// of 16 sets of random tables, the main screen drawn over each.
Editor& StatementEditor() {
  static Editor e([](FileSystem& fs) { PutSampleFiles(fs, 0); });
  static const int states = [] {
    constexpr uint32_t kTableSets = 16;
    for (uint32_t k = 0; k < kTableSets; ++k) {
      InitialiseWorkspace(e.ws, k);
      RandomiseTables(e.ws, k);
      RunChecked(e, [&] { RunUntilIdle(e.s(), Next::MainLoopFullEntry); });
      e.Save();
    }
    return e.SavedStates();
  }();
  (void)states;
  return e;
}

}  // namespace

void StatementInput(Input data) {
  const uint32_t seed = TakeSeed(&data);
  Editor& e = StatementEditor();
  e.Restore(static_cast<int>(seed % static_cast<uint32_t>(e.SavedStates())));
  std::vector<std::string> lines = SplitLines(Bytes(data));
  if (lines.size() > static_cast<size_t>(kMaxStatements)) lines.resize(kMaxStatements);
  RunChecked(e, [&] {
    // Each statement is committed as Enter commits it and finished as the
    // editor finishes it, its messages shown; the main loop then draws the
    // tables once, as the last statement left them.
    std::optional<Next> after;
    for (const std::string& line : lines) {
      ParseOperand(e.ws, line, 0);
      ParseOperand(e.ws, line, 1);
      Workspace& ws = e.ws;
      ws.CommandLine = Typed(line);
      ws.CursorPosition = static_cast<int16_t>(ws.CommandLine.size() + 1);
      ws.HistoryPosition = 0;
      after = CommitCommandLine(e.s());
      CheckBounded(ws);
    }
    if (after) RunUntilIdle(e.s(), *after);
  });
}

}  // namespace tovik::fuzz
