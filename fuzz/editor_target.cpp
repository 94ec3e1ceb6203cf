// The whole editor driven by a script of keys, pointer readings and clock
// steps (EditorEvent), from start-up on the sample files through every
// screen.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>

#include "editor/dispatch.h"
#include "editor/startup.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace tovik::fuzz {

namespace {

constexpr unsigned char kScans[] = {
    keys::kF1,  keys::kF2,   keys::kF3,     keys::kF4,     keys::kF6,       keys::kF7,
    keys::kF9,  keys::kF10,  keys::kHome,   keys::kUp,     keys::kLeft,     keys::kRight,
    keys::kEnd, keys::kDown, keys::kInsert, keys::kDelete, keys::kCtrlHome, keys::kF11,
};
static_assert(std::size(kScans) == kLastScan - kFirstScan + 1);

// The statement pieces of the editor target, kFirstToken onwards.
constexpr const char* kTokens[] = {
    "PAL[",       "CMP[",   "HL[",  "L0[",   "L1[",   "L2[",  "L3[",         "BM[",
    "]",          "[",      "-",    "=",     ",",     " ",    "RC ",         "RB ",
    "BL ",        "SORT ",  "MC ",  "SAVE ", "LOAD ", "AND ", "OR ",         "INC ",
    "DEC ",       "COLOR ", "RD ",  "0",     "1",     "31",   "63",          "127",
    "255",        "256",    "320",  "9999",  "32767", "1E9",  "&HFF",        "2.5",
    "0-255",      "0-2",    "0-31", "X.PAL", "X.CMP", "X.BM", "SECBASE.PAL", "SECBASE.CMP",
    "SEC_CMP.BM", "RO.PAL", "PAL",  "CMP",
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
  const auto clock = [&](double seconds) {
    events.push_back({Event::Kind::Clock, {}, {}, seconds});
  };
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
    case Event::Kind::Key:
      backend.PushKey(e.key);
      break;
    case Event::Kind::Pointer:
      backend.PushPointer(e.reading.x, e.reading.y, e.reading.buttons);
      break;
    case Event::Kind::Clock:
      backend.PushClockStep(e.seconds);
      break;
  }
}

// The editor of this target, started on the sample files as a window run
// starts and waiting in the main loop, once for each of four seeds of its
// random rows.
Editor& StartedEditor() {
  static Editor e([](FileSystem& fs) { PutSampleFiles(fs, 0); });
  static const int states = [] {
    for (unsigned seed = 0; seed < 4; ++seed) {
      InitialiseWorkspace(e.ws, seed);
      RunChecked(e, [&] { RunUntilIdle(e.s(), StartUp(e.s(), TakeFileNames(e.ws, ""))); });
      e.Save();
    }
    return e.SavedStates();
  }();
  (void)states;
  return e;
}

}  // namespace

void EditorInput(Input data) {
  const uint32_t seed = TakeSeed(&data);
  Editor& e = StartedEditor();
  e.Restore(static_cast<int>(seed % static_cast<uint32_t>(e.SavedStates())));
  // The events are handed over one at a time, whenever the editor waits for
  // its user, so that an Enter can be looked at with the line it commits.
  std::deque<Event> events = ReadEvents(data);
  int statements = 0;
  e.backend.on_idle = [&](HeadlessBackend& backend) {
    while (!events.empty() && backend.ScriptEmpty()) {
      const Event event = events.front();
      events.pop_front();
      if (event.kind == Event::Kind::Key && event.key == keys::Char(keys::kEnter)) {
        if (statements == kMaxStatements) continue;
        ++statements;
      }
      Push(backend, event);
    }
  };
  RunChecked(e, [&] { RunUntilIdle(e.s(), e.s().resume); });
  e.backend.on_idle = nullptr;
  CheckBounded(e.ws);
}

}  // namespace tovik::fuzz
