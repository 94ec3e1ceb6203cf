// What the fuzz targets share: the fresh headless editor each input gets, the
// checked run that turns the fatal screen into a finding, the seeded random
// content and sample files, and the limits that keep an input within its
// time.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/messages.h"
#include "editor/session.h"
#include "files/file_system.h"
#include "fuzz/fuzz_entries.h"
#include "model/workspace.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace tovik::fuzz {

// Ends the input as a finding, with `what` on standard error.
[[noreturn]] void Finding(const std::string& what);

// A headless editor on an empty in-memory file system.
struct Editor {
  Workspace ws;
  HeadlessBackend backend;
  std::unique_ptr<FileSystem> fs = MakeMemoryFileSystem();
  Session s{ws, backend.platform(), *fs};
};

// A fresh editor for each input, built in the same place every time.
Editor& FreshEditor();
// An editor whose random rows are filled as start-up does from `seed`.
Editor& NewEditor(unsigned seed);
// An editor whose tables hold a pattern that no refused file may change, for
// the fast targets: the workspace is made once and copied.
Editor& NewPatternedEditor();

// Runs a call of the file layer and shows its outcome as the editor does.
template <typename Call>
void Shown(Editor& e, Call&& call) {
  Outcome out;
  call(out);
  ShowOutcome(e.s, out);
}

// Runs `step`; reaching the fatal screen is a finding, because no typed text
// and no file may get there. Any other end of the run (Esc in the grid) is a
// normal end of the input.
template <typename Step>
void RunChecked(Editor& e, Step&& step) {
  try {
    step();
  } catch (const RunEnd& end) {
    if (end.status == kFatalExitStatus) {
      Finding("the fatal screen: " + e.backend.display().TextRowString(1));
    }
  }
}

std::string Bytes(Input data);

// The first four bytes as a seed (missing bytes count as 0), and the rest.
uint32_t TakeSeed(Input* data);

void PutFile(FileSystem& fs, const std::string& name, const std::string& data);
std::string FileText(FileSystem& fs, const std::string& name);

class Random {
 public:
  explicit Random(uint32_t seed) : g_(seed) {}
  int Below(int n) { return static_cast<int>(g_() % static_cast<uint32_t>(n)); }
  // Mostly the 6-bit components that palette files hold, now and then any
  // byte, as files written by other tools may hold.
  int16_t Component() { return static_cast<int16_t>(Below(8) == 0 ? Below(256) : Below(64)); }
  char Byte() { return static_cast<char>(Below(256)); }

 private:
  std::mt19937 g_;
};

// The files a session finds: the three default names holding good files of
// random content, a second set under short names (one of them too wide, one
// of them no colour map at all), a file that refuses writing, and a small
// help text for F1.
void PutSampleFiles(FileSystem& fs, uint32_t seed);

// The size limits that hold whatever the editor did.
void CheckBounded(const Workspace& ws);

// Whether `line` is a palette SORT of more passes than the targets run.
bool IsLongPaletteSort(Workspace& ws, const std::string& line);

// The lines of a text between its "\n"s.
std::vector<std::string> SplitLines(const std::string& text);

// Statements per input of the statement and the editor targets: enough for
// one statement to set up what the next one trips over, few enough to keep
// an input within its time limit.
constexpr int kMaxStatements = 16;

}  // namespace tovik::fuzz
