// What the fuzz targets share: the editor that each target sets up once and
// puts back before every input, the checked run that turns the fatal screen
// into a finding, the seeded random content and sample files, and the limit
// that keeps an input within its time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/dispatch.h"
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

// The files of a target's editor, in memory. Reset puts back exactly the
// files that `fill` makes, building them again only when an input changed
// one (or left one open), so that an input that only reads pays nothing for
// them.
class TargetFiles final : public FileSystem {
 public:
  explicit TargetFiles(std::function<void(FileSystem&)> fill);
  void Reset();

  int Open(const std::string& path, OpenMode mode, int* handle, uint32_t create_mode) override;
  int OpenUnnamed(const std::string& path, uint32_t create_mode, int* handle) override;
  int Link(int handle, const std::string& path) override;
  int TryLock(int handle) override;
  int Read(int handle, char* buffer, size_t size, size_t* got) override;
  int Write(int handle, const char* data, size_t size) override;
  int Flush(int handle) override;
  int Close(int handle) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int Stat(const std::string& path, bool follow_links, FileInfo* info) override;
  int ReadLink(const std::string& path, std::string* target) override;
  int SetMode(const std::string& path, uint32_t mode) override;
  int ListDir(const std::string& path, std::vector<std::string>* names) override;
  int MakeDir(const std::string& path, uint32_t mode) override;
  int RemoveDir(const std::string& path) override;

 private:
  void Build();

  std::function<void(FileSystem&)> fill_;
  std::unique_ptr<FileSystem> files_;
  bool changed_ = false;
  int open_ = 0;
};

// A headless editor on TargetFiles, made once for a target. Save keeps the
// workspace, the backend (the screen, the script, the clock, the pointer)
// and the session as they are; Restore puts a saved state back, and the
// files as `fill` made them. So every input starts from exactly the state a
// target saved, without building an editor or drawing a screen.
class Editor {
 public:
  explicit Editor(std::function<void(FileSystem&)> fill = [](FileSystem&) {});

  Session& s() { return *session_; }
  // The number of the state saved.
  int Save();
  void Restore(int state = 0);
  int SavedStates() const { return static_cast<int>(saved_.size()); }

  Workspace ws;
  HeadlessBackend backend;
  TargetFiles fs;

 private:
  // The session is kept without its edit history, which is kept beside
  // it: a session is made again on every Restore, and its history is then
  // assigned into the buffers the last one used.
  struct State {
    Workspace ws;
    HeadlessBackend backend;
    Session session;
    EditHistory history;
  };
  std::optional<Session> session_;
  std::vector<std::unique_ptr<State>> saved_;
};

// Runs a call of the file layer and shows its outcome as the editor does.
template <typename Call>
void Shown(Editor& e, Call&& call) {
  Outcome out;
  call(out);
  RunSteps(e.s(), ShowOutcome(e.s(), out, HandBack));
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

// A workspace whose tables hold a pattern that no refused file may change,
// for the reader targets.
void FillPattern(Workspace& ws);

// The editor of the targets that read one file: patterned tables, no files;
// restored for the input.
Editor& PatternedEditor();

// The files a session finds: the three default names holding good files of
// random content, a second set under short names (one of them too wide, one
// of them no colour map at all), a file that refuses writing, and a small
// help text for F1.
void PutSampleFiles(FileSystem& fs, uint32_t seed);

// The size limits that hold whatever the editor did.
void CheckBounded(const Workspace& ws);

// The lines of a text between its "\n"s.
std::vector<std::string> SplitLines(const std::string& text);

// Statements per input of the statement and the editor targets: enough for
// one statement to set up what the next one trips over, few enough to keep
// an input within its time limit.
constexpr int kMaxStatements = 16;

}  // namespace tovik::fuzz
