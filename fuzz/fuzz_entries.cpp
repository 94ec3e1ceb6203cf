#include "fuzz/fuzz_entries.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/command_line.h"
#include "editor/dispatch.h"
#include "app/options.h"
#include "editor/session.h"
#include "editor/startup.h"
#include "model/workspace.h"
#include "files/file_system.h"
#include "editor/messages.h"
#include "files/guard.h"
#include "files/table_io.h"
#include "formats/bm.h"
#include "lang/parse.h"
#include "lang/statements.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace tovik::fuzz {

namespace {

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "tovik fuzz finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// A headless editor on an empty in-memory file system.
struct Editor {
  Workspace ws;
  HeadlessBackend backend;
  std::unique_ptr<FileSystem> fs = MakeMemoryFileSystem();
  Session s{ws, backend.platform(), *fs};
};

// A fresh editor for each input, built in the same place every time: the
// record is large (the bitmap table alone is 117 KB), and a new heap block
// of that size for every input would cost the fast targets most of their
// time in page faults.
Editor& FreshEditor() {
  static std::optional<Editor> editor;
  editor.emplace();
  return *editor;
}

// An editor whose random rows are filled as start-up does from `seed`.
Editor& NewEditor(unsigned seed) {
  Editor& e = FreshEditor();
  InitialiseWorkspace(e.ws, seed);
  return e;
}

// Fills the three file tables with a pattern that a file's bytes are unlikely
// to repeat, so that a refused file that changed anything shows.
void FillPattern(Workspace& ws) {
  int v = 3;
  const auto next = [&v] { return static_cast<int16_t>(v = (v * 7 + 5) % 256); };
  for (auto& entry : ws.PAL) {
    for (int16_t& c : entry) c = next();
  }
  for (int16_t& e : ws.CMP) e = next();
  for (auto& row : ws.BM) {
    for (int16_t& cell : row) cell = next();
  }
  ws.BmSizeX = 17;
  ws.BmSizeY = 9;
}

// An editor whose tables hold a pattern that no refused file may change, for
// the fast targets: the workspace is made once and copied.
Editor& NewPatternedEditor() {
  static const std::unique_ptr<const Workspace> patterned = [] {
    auto ws = std::make_unique<Workspace>();
    InitialiseWorkspace(*ws, 1);
    FillPattern(*ws);
    return ws;
  }();
  Editor& e = FreshEditor();
  e.ws = *patterned;
  return e;
}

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

std::string Bytes(Input data) {
  return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

// The first four bytes as a seed (missing bytes count as 0), and the rest.
uint32_t TakeSeed(Input* data) {
  uint32_t seed = 0;
  for (int i = 0; i < 4; ++i) {
    seed = seed << 8;
    if (!data->empty()) {
      seed |= data->front();
      *data = data->subspan(1);
    }
  }
  return seed;
}

void PutFile(FileSystem& fs, const std::string& name, const std::string& data) {
  if (WriteWholeFile(fs, name, data) != 0) Finding("the in-memory file system refused " + name);
}

std::string FileText(FileSystem& fs, const std::string& name) {
  std::string data;
  if (ReadWholeFile(fs, name, &data) != 0) Finding("cannot read back " + name);
  return data;
}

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

std::string BmFile(Random& r, int width, int height) {
  std::string file = EncodeBmHeader(width, height);
  for (int i = 0; i < width * height; ++i) file += r.Byte();
  return file;
}

// The files a session finds: the three default names holding good files of
// random content, a second set under short names (one of them too wide, one
// of them no colour map at all), a file that refuses writing, and a small
// help text for F1.
void PutSampleFiles(FileSystem& fs, uint32_t seed) {
  Random r(seed ^ 0x5a5a5a5au);
  std::string pal, cmp;
  for (int i = 0; i < 768; ++i) pal += static_cast<char>(r.Component());
  for (int i = 0; i < kCmpFileEntries; ++i) cmp += r.Byte();
  PutFile(fs, "secbase.PAL", pal);
  PutFile(fs, "secbase.CMP", cmp);
  PutFile(fs, "SEC_CMP.bm", BmFile(r, 1 + r.Below(64), 1 + r.Below(48)));
  std::reverse(pal.begin(), pal.end());
  PutFile(fs, "X.PAL", pal);
  PutFile(fs, "X.CMP", cmp.substr(0, 100));
  PutFile(fs, "X.BM", BmFile(r, 330, 3));
  PutFile(fs, "RO.PAL", pal);
  if (fs.SetMode("RO.PAL", 0444) != 0) Finding("cannot make RO.PAL read-only");
  PutFile(fs, "tovik.ref", "The reference\n\nF1 shows this text.\r\nEsc returns.\n");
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

// The size limits that hold whatever the editor did.
void CheckBounded(const Workspace& ws) {
  if (ws.BmSizeX < 0 || ws.BmSizeX > kBmMaxSizeX || ws.BmSizeY < 0 || ws.BmSizeY > kBmMaxSizeY) {
    Finding("bitmap size " + std::to_string(ws.BmSizeX) + " x " + std::to_string(ws.BmSizeY));
  }
  if (ws.HistoryCount < 0 || ws.HistoryCount > kHistoryMax || ws.HistoryPosition < 0 ||
      ws.HistoryPosition > ws.HistoryCount) {
    Finding("history count " + std::to_string(ws.HistoryCount) + ", position " +
            std::to_string(ws.HistoryPosition));
  }
  if (ws.PreviewLightLevel < 0 || ws.PreviewLightLevel > 32) {
    Finding("preview light level " + std::to_string(ws.PreviewLightLevel));
  }
}

constexpr unsigned char kScans[] = {
    keys::kF1,   keys::kF2,   keys::kF3,   keys::kF4,  keys::kF6,     keys::kF7,
    keys::kF9,   keys::kF10,  keys::kHome, keys::kUp,  keys::kLeft,   keys::kRight,
    keys::kEnd,  keys::kDown, keys::kInsert, keys::kDelete, keys::kCtrlHome, keys::kF11,
};
static_assert(std::size(kScans) == kLastScan - kFirstScan + 1);

// The statement pieces of the editor target, kFirstToken onwards.
constexpr const char* kTokens[] = {
    "PAL[", "CMP[", "HL[", "L0[", "L1[", "L2[", "L3[", "BM[", "]", "[", "-", "=", ",", " ",
    "RC ", "RB ", "BL ", "SORT ", "MC ", "SAVE ", "LOAD ", "AND ", "OR ", "INC ", "DEC ",
    "COLOR ", "RD ", "0", "1", "31", "63", "127", "255", "256", "320", "9999", "32767",
    "1E9", "&HFF", "2.5", "0-255", "0-2", "0-31", "X.PAL", "X.CMP", "X.BM", "SECBASE.PAL",
    "SECBASE.CMP", "SEC_CMP.BM", "RO.PAL", "PAL", "CMP",
};
static_assert(std::size(kTokens) == kLastToken - kFirstToken + 1);

// Driver units from a byte: x 0..639, y 0..199.
int PointerX(uint8_t b) { return (b * 639 + 127) / 255; }
int PointerY(uint8_t b) { return (b * 199 + 127) / 255; }

// One thing the user does: a key, a pointer reading or a clock step.
struct Event {
  enum class Kind { Key, Pointer, Clock } kind = Kind::Key;
  std::string key;
  PointerReading reading;
  double seconds = 0;
};

// Turns the bytes into the user's events.
std::deque<Event> ReadEvents(Input data) {
  std::deque<Event> events;
  const auto key = [&](const std::string& k) { events.push_back({Event::Kind::Key, k, {}, 0}); };
  const auto pointer = [&](int x, int y, int buttons) {
    events.push_back({Event::Kind::Pointer, {}, PointerReading{buttons, x, y}, 0});
  };
  const auto clock = [&](double seconds) { events.push_back({Event::Kind::Clock, {}, {}, seconds}); };
  size_t i = 0;
  const auto next = [&]() -> uint8_t { return i < data.size() ? data[i++] : 0; };
  while (i < data.size()) {
    const uint8_t b = next();
    if (b <= kLastChar) {
      key(keys::Char(static_cast<char>(32 + b)));
    } else if (b == kEnterKey) {
      key(keys::Char(keys::kEnter));
    } else if (b == kBackspaceKey) {
      key(keys::Char(keys::kBackspace));
    } else if (b == kEscKey) {
      key(keys::Char(keys::kEsc));
    } else if (b == kTabKey) {
      key(keys::Char(keys::kTab));
    } else if (b <= kLastScan) {
      key(keys::Extended(kScans[b - kFirstScan]));
    } else if (b <= kLastPointer) {
      const int buttons = (b - kFirstPointer) & 3;
      const int x = PointerX(next());
      pointer(x, PointerY(next()), buttons);
    } else if (b <= kLastClock) {
      clock((b - kFirstClock) * 0.1);
    } else if (b == kLongWait) {
      clock(3600.0);
    } else if (b <= kLastToken) {
      for (const char* c = kTokens[b - kFirstToken]; *c; ++c) key(keys::Char(*c));
    } else if (b == kAnyExtended) {
      key(keys::Extended(next()));
    } else if (b == kAnyChar) {
      key(keys::Char(static_cast<char>(next())));
    } else {
      // A drag: eight readings along a line with the buttons held, then
      // the buttons let go.
      const int x0 = PointerX(next()), y0 = PointerY(next());
      const int x1 = PointerX(next()), y1 = PointerY(next());
      const int buttons = 1 + next() % 3;
      for (int k = 0; k <= 7; ++k) pointer(x0 + (x1 - x0) * k / 7, y0 + (y1 - y0) * k / 7, buttons);
      pointer(x1, y1, 0);
    }
  }
  return events;
}

void Push(HeadlessBackend& backend, const Event& e) {
  switch (e.kind) {
    case Event::Kind::Key: backend.PushKey(e.key); break;
    case Event::Kind::Pointer: backend.PushPointer(e.reading.x, e.reading.y, e.reading.buttons); break;
    case Event::Kind::Clock: backend.PushClockStep(e.seconds); break;
  }
}

// A palette SORT makes one pass over its entries for every component number
// of its second pair, so SORT PAL[0-255][0-32767] makes 32768 passes of the
// same code, which take a minute under the sanitizers: too slow for an input
// of a fuzz target, and no different from a short one but in time. The SORT
// tests run the longest ones; the targets run palette sorts of up to this
// many passes and pass over longer ones without running them.
constexpr int kMaxPaletteSortPasses = 512;

bool IsLongPaletteSort(Workspace& ws, const std::string& line) {
  const size_t comma = line.find(',');
  if (RecogniseKeyword(line) != Keyword::Sort || comma == std::string::npos) return false;
  const auto descriptors = ws.Descriptors;
  const size_t start = std::string(KeywordWord(Keyword::Sort)).size() + 1;
  bool long_sort = false;
  if (ParseOperand(ws, line.substr(start, comma - start), 0) == ParseStatus::Ok &&
      ws.Descriptors[0].table == static_cast<int16_t>(TableId::Pal)) {
    NormaliseTarget(ws);
    long_sort = ws.Descriptors[0].last2 - ws.Descriptors[0].first2 + 1 > kMaxPaletteSortPasses;
  }
  ws.Descriptors = descriptors;
  return long_sort;
}

// The lines of a text between its "\n"s.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Statements per input of the statement and the editor targets: enough for
// one statement to set up what the next one trips over, few enough to keep
// an input within its time limit.
constexpr int kMaxStatements = 16;

}  // namespace

void PalReaderInput(Input data) {
  Editor& e = NewPatternedEditor();
  const std::string file = Bytes(data);
  PutFile(*e.fs, "IN.PAL", file);
  const auto before = e.ws.PAL;
  RunChecked(e, [&] {
    Shown(e, [&](Outcome& out) {
      FileGuard(*e.fs, "IN.PAL", out);
      ReadPal(e.ws, *e.fs, "IN.PAL", OnFailure::Report, out);
    });
  });
  if (file.size() != 768) {
    if (e.ws.PAL != before) Finding("a refused palette file changed PAL");
    return;
  }
  for (int i = 0; i < kPalEntries; ++i) {
    for (int c = 0; c < 3; ++c) {
      if (e.ws.PAL[i][c] != static_cast<uint8_t>(file[3 * i + c])) {
        Finding("PAL entry " + std::to_string(i) + " is not its file's byte");
      }
    }
  }
  RunChecked(e, [&] { Shown(e, [&](Outcome& out) { WritePal(e.ws, *e.fs, "OUT.PAL", OnFailure::Report, out); }); });
  if (FileText(*e.fs, "OUT.PAL") != file) Finding("a palette read and written is another file");
}

void CmpReaderInput(Input data) {
  Editor& e = NewPatternedEditor();
  e.ws.CMP[kCmpFileEntries] = 77;
  const std::string file = Bytes(data);
  PutFile(*e.fs, "IN.CMP", file);
  const auto before = e.ws.CMP;
  RunChecked(e, [&] {
    Shown(e, [&](Outcome& out) {
      FileGuard(*e.fs, "IN.CMP", out);
      ReadCmp(e.ws, *e.fs, "IN.CMP", OnFailure::Report, out);
    });
  });
  if (e.ws.CMP[kCmpFileEntries] != 77) Finding("the reader wrote the spare CMP entry");
  if (file.size() != static_cast<size_t>(kCmpFileEntries)) {
    if (e.ws.CMP != before) Finding("a refused colour-map file changed CMP");
    return;
  }
  for (int i = 0; i < kCmpFileEntries; ++i) {
    if (e.ws.CMP[i] != static_cast<uint8_t>(file[i])) {
      Finding("CMP entry " + std::to_string(i) + " is not its file's byte");
    }
  }
  RunChecked(e, [&] { Shown(e, [&](Outcome& out) { WriteCmp(e.ws, *e.fs, "OUT.CMP", OnFailure::Report, out); }); });
  if (FileText(*e.fs, "OUT.CMP") != file) Finding("a colour map read and written is another file");
}

void BmReaderInput(Input data) {
  Editor& e = NewPatternedEditor();
  const std::string file = Bytes(data);
  PutFile(*e.fs, "IN.BM", file);
  e.ws.BmFileName = "IN.BM";
  const auto before = e.ws.BM;
  RunChecked(e, [&] {
    Shown(e, [&](Outcome& out) {
      FileGuard(*e.fs, "IN.BM", out);
      ReadBm(e.ws, *e.fs, "IN.BM", OnFailure::Report, out);
    });
  });
  CheckBounded(e.ws);

  // What the header says, read independently of the reader.
  const auto byte = [&](size_t at) { return at < file.size() ? static_cast<uint8_t>(file[at]) : 0; };
  const bool magic = file.size() >= 4 && file.compare(0, 4, std::string("BM \x1e", 4)) == 0;
  const int width = byte(4) + 256 * byte(5);
  const int height = byte(6) + 256 * byte(7);
  const int compression = byte(14) + 256 * byte(15);
  if (!magic || (width == 1 && height != 1) || compression != 0) {
    if (e.ws.BM != before) Finding("a refused bitmap file changed BM");
    return;
  }
  const size_t complete = 32 + static_cast<size_t>(width) * static_cast<size_t>(height);
  if (width > kBmMaxSizeX || height > kBmMaxSizeY || file.size() < complete) return;
  if (e.ws.BmSizeX != width || e.ws.BmSizeY != height) Finding("a bitmap read with other sizes");
  for (int k = 0; k < width; ++k) {
    for (int r = 0; r < height; ++r) {
      if (e.ws.BM[r][k] != static_cast<uint8_t>(file[32 + k * height + r])) {
        Finding("BM cell " + std::to_string(r) + "," + std::to_string(k) + " is not its byte");
      }
    }
  }
  // Written over itself, a bitmap read whole gives back the very same file.
  RunChecked(e, [&] { Shown(e, [&](Outcome& out) { WriteBm(e.ws, *e.fs, "IN.BM", "IN.BM", OnFailure::Report, out); }); });
  if (FileText(*e.fs, "IN.BM") != file) Finding("a bitmap read and written is another file");
}

void StatementInput(Input data) {
  const uint32_t seed = TakeSeed(&data);
  Editor& e = NewEditor(seed);
  RandomiseTables(e.ws, seed);
  PutSampleFiles(*e.fs, seed);
  std::vector<std::string> lines = SplitLines(Bytes(data));
  if (lines.size() > static_cast<size_t>(kMaxStatements)) lines.resize(kMaxStatements);
  RunChecked(e, [&] {
    RunUntilIdle(e.s, Next::MainLoopFullEntry);
    for (const std::string& line : lines) {
      ParseOperand(e.ws, line, 0);
      ParseOperand(e.ws, line, 1);
      Workspace& ws = e.ws;
      ws.CommandLine = Typed(line);
      ws.CursorPosition = static_cast<int16_t>(ws.CommandLine.size() + 1);
      ws.HistoryPosition = 0;
      if (IsLongPaletteSort(ws, ws.CommandLine + " ")) continue;
      RunUntilIdle(e.s, CommitCommandLine(e.s));
      CheckBounded(ws);
    }
  });
}

void NameRuleInput(Input data) {
  Editor& e = NewPatternedEditor();
  const Workspace defaults = e.ws;
  const TakenNames taken = TakeFileNames(e.ws, Bytes(data));
  struct Kind {
    bool given;
    const std::string& name;
    const std::string& fallback;
    const char* ending;
    size_t shortest;
  };
  const Kind kinds[] = {
      {taken.palette, e.ws.PalFileName, defaults.PalFileName, ".PAL", 5},
      {taken.colour_map, e.ws.CmpFileName, defaults.CmpFileName, ".CMP", 5},
      {taken.bitmap, e.ws.BmFileName, defaults.BmFileName, ".BM", 4},
  };
  for (const Kind& k : kinds) {
    if (!k.given) {
      if (k.name != k.fallback) Finding("a name was replaced but not reported: " + k.name);
      continue;
    }
    const std::string ending = k.ending;
    const size_t n = k.name.size();
    if (n < k.shortest || n > 11 || k.name.compare(n - ending.size(), ending.size(), ending) != 0) {
      Finding("the rule took the name " + k.name);
    }
    for (const char c : k.name) {
      if ((c >= 'a' && c <= 'z') || c == ' ' || c == ',') Finding("a taken name holds " + k.name);
    }
  }
  // Start-up as a window run does it: each name guarded (and created when
  // missing), then read.
  RunChecked(e, [&] { StartUp(e.s, taken); });
}

void EditorInput(Input data) {
  const uint32_t seed = TakeSeed(&data);
  Editor& e = NewEditor(seed);
  PutSampleFiles(*e.fs, seed);
  // The events are handed over one at a time, whenever the editor waits for
  // its user, so that an Enter can be looked at with the line it commits.
  std::deque<Event> events = ReadEvents(data);
  int statements = 0;
  e.backend.on_idle = [&](HeadlessBackend& backend) {
    while (!events.empty() && backend.ScriptEmpty()) {
      const Event event = events.front();
      events.pop_front();
      if (event.kind == Event::Kind::Key && event.key == keys::Char(keys::kEnter)) {
        if (statements == kMaxStatements || IsLongPaletteSort(e.ws, e.ws.CommandLine + " ")) {
          continue;
        }
        ++statements;
      }
      Push(backend, event);
    }
  };
  RunChecked(e, [&] { RunUntilIdle(e.s, StartUp(e.s, TakeFileNames(e.ws, ""))); });
  CheckBounded(e.ws);
}

void ScriptInput(Input data) {
  const std::string text = Bytes(data);
  const std::vector<BatchStatement> statements = ScriptStatements(text, "fuzz.tvk");
  // The same lines picked out the plain way: every line with a character
  // other than a blank or a tab whose first such character is not "#".
  const std::vector<std::string> lines = SplitLines(text);
  size_t next = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (next >= statements.size()) Finding("line " + std::to_string(i + 1) + " was dropped");
    const BatchStatement& st = statements[next++];
    if (st.text != line || st.line != static_cast<int>(i + 1) || st.origin != "fuzz.tvk") {
      Finding("line " + std::to_string(i + 1) + " came out as line " + std::to_string(st.line));
    }
    const bool typeable = line.size() <= static_cast<size_t>(kCommandLineMax) &&
                          std::all_of(line.begin(), line.end(), [](char c) {
                            return static_cast<unsigned char>(c) >= 32 &&
                                   static_cast<unsigned char>(c) <= 122;
                          });
    if (RefuseStatement(st.text).empty() != typeable) {
      Finding("line " + std::to_string(i + 1) + " refused wrongly");
    }
  }
  if (next != statements.size()) Finding("the script reader made up a statement");
}

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"pal", PalReaderInput},       {"cmp", CmpReaderInput},   {"bm", BmReaderInput},
      {"statement", StatementInput}, {"names", NameRuleInput},  {"editor", EditorInput},
      {"script", ScriptInput},
  };
  return targets;
}

}  // namespace tovik::fuzz
