#include "app/program.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "editor/command_line.h"
#include "editor/dispatch.h"
#include "editor/messages.h"
#include "editor/recovery.h"
#include "editor/screens/screens.h"
#include "editor/startup.h"
#include "files/exchange_io.h"
#include "files/file_system.h"
#include "files/guard.h"
#include "platform/headless.h"
#include "platform/png.h"

namespace tovik {

namespace {

constexpr int kExitMessage = 1;
constexpr int kExitUsage = 2;

std::string ProgramDir() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return ".";
  std::string p(path, static_cast<size_t>(n));
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

// Says which names of the command line were not taken; true when one was not.
bool ReportIgnored(const TakenNames& taken) {
  for (const std::string& name : taken.ignored) {
    std::cerr << "tovik: ignored: " << name << " is not a .PAL, .CMP or .BM name\n";
  }
  return !taken.ignored.empty();
}

// Says which default files a run without a window starts without: nobody
// named them, so their tables start empty. A note, not a message: a script
// that builds its tables from nothing still ends with status 0.
void ReportMissingDefaults(const Workspace& ws, FileSystem& files, const TakenNames& taken) {
  for (const FileTable& t : kFileTables) {
    const std::string& name = ws.*t.name;
    if (taken.Given(t.kind) || FileExists(files, name)) continue;
    std::cerr << "tovik: " << name << " is not here: the " << t.what << " starts empty\n";
  }
}

// Puts a statement on an empty command line as typing it would: each
// character through the editor (which upper-cases letters and keeps a blank
// after the last one), with the status refresh's limits after each key.
void TypeStatement(Session& s, const std::string& text) {
  Workspace& ws = s.ws;
  ws.CommandLine = " ";
  ws.CursorPosition = 1;
  ws.HistoryPosition = 0;
  for (char c : text) {
    HandleEditingKey(s, std::string(1, c));
    if (ws.CursorPosition > kCommandLineMax) ws.CursorPosition = kCommandLineMax;
    if (ws.CommandLine.size() > kCommandLineMax) ws.CommandLine.resize(kCommandLineMax);
  }
}

// Writes the screen as a PNG file as SAVE writes a table: the old file stays
// whole until the new one is, and only a regular file is replaced. The name
// is used as given, as a shell names files; false after saying why not.
bool WriteScreenshot(FileSystem& files, const Display& display, const std::string& path,
                     int scale) {
  std::string png;
  std::string why;
  if (EncodePng(display, scale, &png, &why)) {
    const int code = WriteWholeFile(files, path, png);
    if (code == 0) return true;
    why = FailureReason(code) + " (code " + std::to_string(code) + ")";
  }
  std::cerr << "tovik: cannot write " << path << ": " << why << "\n";
  return false;
}

// A run without a window: start-up, the statements, a picture.
int RunHeadless(const Options& o, BatchStatements& statements) {
  HeadlessBackend backend;
  Workspace ws;
  auto files = MakePosixFileSystem();
  Session s{ws, backend.platform(), *files};
  s.mode = RunMode::Headless;
  s.program_dir = ProgramDir();

  std::string where = "start-up";
  bool any_message = false;
  s.on_message = [&](const std::string& text) {
    any_message = true;
    std::cerr << "tovik: " << where << ": " << text << "\n";
  };
  s.on_note = [](const std::string& text) { std::cout << text << "\n"; };
  // A listing is the statement's own output (CHECK's report): its lines go
  // to standard output, and what it found makes the run's status 1, so that
  // a build script can stop on it.
  bool any_finding = false;
  s.on_listing = [&](const Listing& listing) {
    for (const std::string& line : listing.lines) std::cout << line << "\n";
    std::cout.flush();
    any_finding = any_finding || listing.findings > 0;
  };

  InitialiseWorkspace(ws, o.seed ? *o.seed : StartUpSeed(backend));
  const TakenNames taken = TakeFileNames(ws, *files, o.names);
  // A name that was not taken is a message like any other: the run that
  // goes on without it has empty tables where the user expected a file.
  if (ReportIgnored(taken)) any_message = true;
  ReportMissingDefaults(ws, *files, taken);
  try {
    Next next = RunUntilIdle(s, StartUp(s, taken));
    int number = 0;
    BatchStatement st;
    std::string problem;
    while (next != Next::Exit && statements.Next(&st, &problem)) {
      ++number;
      where = st.line == 0 ? "statement " + std::to_string(number)
                           : st.origin + ":" + std::to_string(st.line);
      const std::string refusal = st.refusal.empty() ? RefuseStatement(st.text) : st.refusal;
      if (!refusal.empty()) {
        any_message = true;
        std::cerr << "tovik: " << where << ": " << refusal << "\n";
        continue;
      }
      TypeStatement(s, st.text);
      next = RunUntilIdle(s, CommitCommandLine(s));
    }
    // A script that fails to read half way ends the run where it stopped,
    // as one that cannot be read at all ends it before the start.
    if (!problem.empty()) {
      std::cerr << "tovik: " << problem << "\n";
      return kExitUsage;
    }
    if (o.screenshot) {
      if (o.screen == "grid") {
        s.display().ClearScreen();
        RunUntilIdle(s, Next::ColourMapGrid);
      } else if (o.screen == "preview") {
        ws.PreviewLightLevel = static_cast<int16_t>(o.light);
        RunUntilIdle(s, Next::BitmapPreview);
      } else if (o.screen == "info") {
        RunSteps(s, FileInfoScreen(s, HandBack));
      }
      if (!WriteScreenshot(*files, s.display(), *o.screenshot, o.scale)) return kExitMessage;
    }
  } catch (const RunEnd& end) {
    return end.status;
  } catch (const std::exception& e) {
    std::cerr << "tovik: the run failed: " << e.what() << "\n";
    return kFatalExitStatus;
  }
  return any_message || any_finding ? kExitMessage : 0;
}

int RunWindow(const Options& o, WindowFactory factory) {
  std::string error = "this tovik was built without its window";
  WindowOptions wo;
  wo.scale = o.scale;
  wo.fullscreen = o.fullscreen;
  std::unique_ptr<WindowBackend> window = factory ? factory(wo, &error) : nullptr;
  if (!window) {
    std::cerr << "tovik: cannot open a window (" << error
              << "); without a display use --screenshot FILE.png, or -e STATEMENT and -f SCRIPT\n";
    return kExitUsage;
  }
  Workspace ws;
  auto files = MakePosixFileSystem();
  Session s{ws, window->platform(), *files};
  s.mode = RunMode::Window;
  s.program_dir = ProgramDir();
  PruneRecoveryFolders(*files);
  InitialiseWorkspace(ws, o.seed ? *o.seed : StartUpSeed(*window));
  const TakenNames taken = TakeFileNames(ws, *files, o.names);
  ReportIgnored(taken);
  // A lost display is a way out like a signal: the unsaved work is kept.
  window->OnDisplayLost([&s] { RecoverAfterLostDisplay(s); });
  const int status = RunEditor(s, taken);
  window->OnDisplayLost(nullptr);
  return status;
}

}  // namespace

int RunEditor(Session& s, const TakenNames& taken) {
  int status = 0;
  try {
    RunUntilIdle(s, StartUp(s, taken));
    status = s.exit_status;
  } catch (const RunEnd& end) {
    status = end.status;
  } catch (const std::exception& e) {
    // Nothing the editor does should get here (memory that runs out, say);
    // if it does, the unsaved work is still kept.
    std::cerr << "tovik: the run failed: " << e.what() << "\n";
    status = kFatalExitStatus;
  }
  RecoverUnsavedWork(s);
  return status;
}

int ProgramMain(int argc, char** argv, WindowFactory window) {
  // A file-size limit (ulimit -f) would end the run with SIGXFSZ in the
  // middle of a save, and a window's unsaved work with it. Ignored, the
  // write fails with EFBIG instead, which the file layer reports as a full
  // disk (61): the old file stays whole and the run goes on.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const std::optional<Options> parsed = ParseOptions(args, &error);
  if (!parsed) {
    std::cerr << "tovik: " << error << "\nTry 'tovik --help' for the options.\n";
    return kExitUsage;
  }
  const Options& o = *parsed;
  if (o.help) {
    std::cout << HelpText();
    return 0;
  }
  if (o.version) {
    std::cout << "tovik " << TOVIK_VERSION << "\n";
    return 0;
  }
  if (o.recover) {
    auto files = MakePosixFileSystem();
    return RecoverCommand(*files, o.recover_args);
  }
  if (!o.batch.empty() || o.screenshot) {
    auto files = MakePosixFileSystem();
    BatchStatements statements(*files, o.batch);
    std::string problem;
    if (!statements.Open(&problem)) {
      std::cerr << "tovik: " << problem << "\n";
      return kExitUsage;
    }
    return RunHeadless(o, statements);
  }
  return RunWindow(o, window);
}

}  // namespace tovik
