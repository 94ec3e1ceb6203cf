#include "editor/startup.h"

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>

#include "editor/edits.h"
#include "editor/main_loop.h"
#include "editor/messages.h"
#include "editor/recovery.h"
#include "editor/statement.h"
#include "files/exchange_io.h"
#include "files/guard.h"
#include "files/table_io.h"
#include "lang/open_file.h"
#include "lang/parse.h"

namespace tovik {

void InitialiseWorkspace(Workspace& ws, unsigned seed) {
  ws = Workspace{};
  std::mt19937 generator(seed);
  for (int row = 0; row < 4; ++row) {
    for (int entry = 0; entry < 256; ++entry) {
      const double r = std::generate_canonical<double, 32>(generator);
      // floor(r x 255) + 1 lies in 1..255 for r in [0, 1): a random row never
      // holds colour 0, the screen's background.
      int value = static_cast<int>(std::floor(r * 255.0)) + 1;
      if (value > 255) value = 255;  // generate_canonical may round up to 1.0
      ws.LRows[row][entry] = static_cast<int16_t>(value);
    }
  }
  ws.PalFileName = ws.BaseName + ".PAL";
  ws.CmpFileName = ws.BaseName + ".CMP";
}

unsigned StartUpSeed(Clock& clock) {
  // The clock alone repeats for two runs started within the same tick, so a
  // draw from the system's entropy source is mixed in.
  std::random_device entropy;
  return static_cast<unsigned>(clock.Seconds() * 1000.0) ^ entropy();
}

namespace {

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Makes `name` the file name of its table by its ending; false for a name of
// no known ending.
bool TakeName(Workspace& ws, TakenNames& taken, const std::string& name) {
  const std::optional<FileKind> kind = TableOfName(name);
  if (!kind) return false;
  FileNameOf(ws, *kind) = name;
  bool& given = *kind == FileKind::Palette     ? taken.palette
                : *kind == FileKind::ColourMap ? taken.colour_map
                                               : taken.bitmap;
  given = true;
  return true;
}

void TakeTail(Workspace& ws, TakenNames& taken, const std::string& tail) {
  std::string text = UpperCase(TrimBlanks(tail)) + ",";
  for (char& c : text) {
    if (c == ' ') c = ',';
  }
  std::string field;
  for (char c : text) {
    if (c != ',') {
      field += c;
      continue;
    }
    const std::string name = TrimBlanks(field);
    field.clear();
    if (!name.empty() && !TakeName(ws, taken, name)) taken.ignored.push_back(name);
  }
}

}  // namespace

TakenNames TakeFileNames(Workspace& ws, const std::string& tail) {
  TakenNames taken;
  TakeTail(ws, taken, tail);
  return taken;
}

TakenNames TakeFileNames(Workspace& ws, FileSystem& fs, const std::vector<std::string>& arguments) {
  TakenNames taken;
  for (const std::string& argument : arguments) {
    // A desktop hands each file over as its full path, which may hold blanks
    // and commas and is exact as it stands: upper-casing it would only show
    // a name the user never wrote. A full path that names no file and holds
    // a separator is still a list of names, as the tail rule reads it.
    const bool full_path = !argument.empty() && argument[0] == '/';
    const bool has_separator = argument.find_first_of(" ,") != std::string::npos;
    if (full_path && (!has_separator || FileExists(fs, argument))) {
      if (TakeName(ws, taken, argument))
        taken.full_path = true;
      else
        taken.ignored.push_back(argument);
    } else {
      TakeTail(ws, taken, argument);
    }
  }
  return taken;
}

std::vector<std::string> InstalledDataFolders(const Session& s) {
  if (s.program_dir.empty()) return {};
  // An installed program lives in bin/ beside share/; a build folder keeps
  // share/ beside the program itself.
  return {s.program_dir + "/../share/tovik", s.program_dir + "/share/tovik"};
}

namespace {

// The default files are all missing from the current folder.
bool NoDefaultFile(Session& s) {
  for (const FileTable& t : kFileTables) {
    if (FileExists(s.files, s.ws.*t.name)) return false;
  }
  return true;
}

// The installed folder that holds all three demo files under the default
// names, or "" when there is none.
std::string FindDemoFolder(Session& s) {
  for (const std::string& folder : InstalledDataFolders(s)) {
    bool all = true;
    for (const FileTable& t : kFileTables) {
      all = all && FileExists(s.files, folder + "/" + s.ws.*t.name);
    }
    if (all) return folder;
  }
  return {};
}

// Which of the files of start-up are read.
using FilesRead = std::array<bool, kFileTables.size()>;

// Reads the files that `read` marks from the `i`th on, each under its name
// after `folder` ("" for the current folder), each shown as it is read: a
// palette read first colours the messages of the readers after it. Then
// `then`.
Next ReadFiles(Session& s, std::string folder, FilesRead read, Then then, size_t i = 0) {
  for (; i < kFileTables.size(); ++i) {
    if (!read[i]) continue;
    const FileTable& t = kFileTables[i];
    Outcome out;
    ReadTable(s.ws, s.files, t.kind, folder + s.ws.*t.name, OnFailure::Report, out);
    return ShowOutcome(s, std::move(out), [folder, read, then, i](Session& s) {
      return ReadFiles(s, folder, read, then, i + 1);
    });
  }
  return then(s);
}

// Reads the demo files from `folder` without the guard, which would open
// them for writing: they are only read. The workspace keeps the default
// names, so what is saved lands in the current folder. Then the note and
// the message that say where they came from, then the main screen.
Next ReadDemoFiles(Session& s, const std::string& folder) {
  return ReadFiles(s, folder + "/", {true, true, true}, [](Session& s) {
    Outcome said;
    said.Note(kDemoFilesNote);
    said.Message(kDemoFilesMessage);
    return ShowOutcome(s, std::move(said), [](Session& s) {
      return OfferKeptWork(s, ThenStep(Next::MainLoopFullEntry));
    });
  });
}

}  // namespace

bool TakenNames::Given(FileKind kind) const {
  switch (kind) {
    case FileKind::Palette:
      return palette;
    case FileKind::ColourMap:
      return colour_map;
    case FileKind::Bitmap:
      return bitmap;
  }
  return false;
}

Next StartUp(Session& s, const TakenNames& names) {
  Display& d = s.display();
  d.SetGraphicsMode();
  d.ClearScreen();
  s.platform.pointer.ResetPointer();
  s.platform.pointer.ShowPointer();

  if (s.mode == RunMode::Window && !names.palette && !names.colour_map && !names.bitmap &&
      NoDefaultFile(s)) {
    if (const std::string demo = FindDemoFolder(s); !demo.empty()) return ReadDemoFiles(s, demo);
  }

  FilesRead read = {true, true, true};
  for (size_t i = 0; i < kFileTables.size(); ++i) {
    const FileTable& t = kFileTables[i];
    const std::string& name = s.ws.*t.name;
    // Without a window nobody asked for the default files, so a default name
    // whose file is absent is left alone (a batch run says so in one line)
    // instead of being reported missing. A file opened from a desktop starts
    // the run in a folder nobody chose (often the home folder), where the
    // other default files are not expected either. Elsewhere a missing
    // name is read all the same, and its reader says it does not exist.
    const bool leave_missing = s.mode == RunMode::Headless || names.full_path;
    if (leave_missing && !names.Given(t.kind) && !FileExists(s.files, name)) {
      read[i] = false;
      continue;
    }
    Outcome guard;
    // A path longer than the system opens is said in words, where the
    // guard would give only the code of a refused name.
    const std::string too_long = PathTooLong(name);
    if (!too_long.empty()) guard.Message(too_long);
    const bool failed = !too_long.empty() || ReadGuard(s.files, name, guard) > 0;
    if (failed) {
      StartEditHistory(s);
      return FinishStatement(s, std::move(guard));
    }
  }
  // The tables as read are where undo stops.
  return ReadFiles(s, "", read, [](Session& s) {
    StartEditHistory(s);
    return OfferKeptWork(s, ThenStep(Next::MainLoopFullEntry));
  });
}

Next ReloadFile(Session& s, FileKind kind, ReloadThen then) {
  BeginEdit(s);
  const std::string& name = FileNameOf(s.ws, kind);
  Outcome out;
  if (ReadGuard(s.files, name, out) > 0) {
    // Ends as a statement does, uploading the palette when the last
    // statement's target was the palette.
    out.upload_palette = TargetIsPalette(s.ws);
    return FinishStatement(s, std::move(out), [then](Session& s, Next after) {
      return then ? then(s, true, after) : after;
    });
  }
  ReadTable(s.ws, s.files, kind, name, OnFailure::Report, out);
  EndEdit(s, ReloadLabel(kind), out);
  return ShowOutcome(s, std::move(out), [then](Session& s) {
    return then ? then(s, false, Next::MainLoopReentry) : Next::MainLoopReentry;
  });
}

}  // namespace tovik
