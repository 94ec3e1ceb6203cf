#include "editor/startup.h"

#include <cmath>
#include <random>

#include "editor/edits.h"
#include "editor/main_loop.h"
#include "editor/messages.h"
#include "editor/statement.h"
#include "files/guard.h"
#include "files/table_io.h"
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

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

TakenNames TakeFileNames(Workspace& ws, const std::string& tail) {
  TakenNames taken;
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
    const size_t n = name.size();
    if (n > 4 && n < 12 && EndsWith(name, ".PAL")) {
      ws.PalFileName = name;
      taken.palette = true;
    } else if (n > 4 && n < 12 && EndsWith(name, ".CMP")) {
      ws.CmpFileName = name;
      taken.colour_map = true;
    } else if (n > 3 && n < 12 && EndsWith(name, ".BM")) {
      ws.BmFileName = name;
      taken.bitmap = true;
    } else if (!name.empty()) {
      taken.ignored.push_back(name);
    }
  }
  return taken;
}

Next StartUp(Session& s, const TakenNames& names) {
  Display& d = s.display();
  d.SetGraphicsMode();
  d.ClearScreen();
  s.platform.pointer.ResetPointer();
  s.platform.pointer.ShowPointer();

  struct File {
    FileKind kind;
    const std::string& name;
    bool given;
  };
  const File files[] = {{FileKind::Palette, s.ws.PalFileName, names.palette},
                        {FileKind::ColourMap, s.ws.CmpFileName, names.colour_map},
                        {FileKind::Bitmap, s.ws.BmFileName, names.bitmap}};
  bool read[3] = {true, true, true};
  for (int i = 0; i < 3; ++i) {
    // Without a window nobody asked for the default files, so a default name
    // whose file is absent is left alone instead of being created empty.
    if (s.mode == RunMode::Headless && !files[i].given && !FileExists(s.files, files[i].name)) {
      read[i] = false;
      continue;
    }
    Outcome guard;
    const bool failed = FileGuard(s.files, files[i].name, guard) > 0;
    if (failed) {
      StartEditHistory(s);
      return FinishStatement(s, guard);
    }
  }
  // Each file is shown as it is read: a palette read first colours the
  // messages of the readers after it.
  for (int i = 0; i < 3; ++i) {
    if (!read[i]) continue;
    Outcome out;
    ReadTable(s.ws, s.files, files[i].kind, files[i].name, OnFailure::Report, out);
    ShowOutcome(s, out);
  }
  // The tables as read are where undo stops.
  StartEditHistory(s);
  return Next::MainLoopFullEntry;
}

Next ReloadFile(Session& s, FileKind kind, bool* guard_failed) {
  BeginEdit(s);
  const std::string& name = FileNameOf(s.ws, kind);
  Outcome out;
  if (FileGuard(s.files, name, out) > 0) {
    if (guard_failed) *guard_failed = true;
    // Ends as a statement does, uploading the palette when the last
    // statement's target was the palette.
    out.upload_palette = TargetIsPalette(s.ws);
    return FinishStatement(s, out);
  }
  if (guard_failed) *guard_failed = false;
  ReadTable(s.ws, s.files, kind, name, OnFailure::Report, out);
  EndEdit(s, ReloadLabel(kind));
  ShowOutcome(s, out);
  return Next::MainLoopReentry;
}

}  // namespace tovik
