// A long random session on the headless backend: thousands of key presses,
// pointer moves and drags, statements, screen changes, reloads, saves and
// loads of files that other tools might have written, all on the in-memory
// file system and from a fixed seed, so that a failure repeats exactly.
//
// The session must never reach the fatal screen, and it must run in constant
// room: the stack is as deep at its last idle moments as at its first (the
// screens hand over through the flat dispatch loop, never by calling each
// other), the heap in use does not grow between an early and the last stretch
// of the session, and the history, the command line and the files stay
// within their sizes. The sanitizer build runs it too, where any access
// outside a table fails on the spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/dispatch.h"
#include "editor/messages.h"
#include "editor/session.h"
#include "editor/startup.h"
#include "files/file_system.h"
#include "model/workspace.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/headless_editor.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVIK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOVIK_UNDER_ASAN 1
#endif

#ifdef TOVIK_UNDER_ASAN
// From the sanitizer runtime (GCC does not ship the header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace tovik {
namespace {

// The heap in use by the program: AddressSanitizer keeps its own books.
size_t HeapInUse() {
#ifdef TOVIK_UNDER_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// The names the session saves to and loads from; the files under them are
// now and then replaced by random ones, as another tool would write them.
const char* const kNames[] = {"A.PAL", "B.PAL",       "A.CMP",       "B.CMP",     "A.BM",
                              "B.BM",  "secbase.PAL", "secbase.CMP", "SEC_CMP.bm"};
// Larger than any file the session writes: the bitmap table, a header and
// some slack for the bytes a smaller bitmap keeps past its end.
constexpr size_t kLargestFile = 32 + 320 * 182 + 4096;

class SessionScript {
 public:
  explicit SessionScript(uint32_t seed) : rng_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A number for a bound: mostly inside the table, now and then past it.
  std::string Bound(int last) {
    const int r = Below(20);
    if (r == 0) return std::to_string(last + 1 + Below(40));
    if (r == 1) return "";
    return std::to_string(Below(last + 1));
  }
  std::string Range(int last) {
    return Below(3) == 0 ? Bound(last) : Bound(last) + "-" + Bound(last);
  }
  std::string Operand() {
    switch (Below(8)) {
      case 0:
        return "PAL[" + Range(255) + "][" + Range(2) + "]";
      case 1:
        return "CMP[" + Range(31) + "][" + Range(255) + "]";
      case 2:
        return "HL[" + Range(127) + "]";
      case 3:
        return "BM[" + Range(181) + "][" + Range(319) + "]";
      default:
        return "L" + std::to_string(Below(4)) + "[" + Range(255) + "]";
    }
  }
  std::string Number() { return std::to_string(Below(10) == 0 ? Below(400) : Below(64)); }
  std::string Name() { return kNames[Below(static_cast<int>(std::size(kNames)))]; }
  std::string Kind() {
    static const char* const kinds[] = {"PAL", "CMP", "BM"};
    return kinds[Below(3)];
  }

  std::string Statement() {
    static const char* const ops[] = {"INC ", "DEC ", "AND ", "OR "};
    switch (Below(12)) {
      case 0:
        return Operand() + "=" + Operand();
      case 1:
        return Operand() + "=" + Range(255);
      case 2:
        return "RC " + Operand() + "," + Number() + "," + Number();
      case 3:
        return "RB " + Operand() + "," + Number() + "," + Number();
      case 4:
        return "BL " + Operand() + "," + Number();
      case 5:
        return ops[Below(4)] + Operand() + "," + Number();
      case 6:
        return "SORT " + Operand() + "," + std::to_string(Below(13));
      case 7:
        return "MC L" + std::to_string(Below(4)) + "," + Range(63) + "," + Range(63) + "," +
               Range(63);
      case 8:
        return "RD " + Number() + "," + Number() + "," + Number();
      case 9:
        return (Below(2) ? "SAVE " : "LOAD ") + Kind() + "," + Name();
      case 10:
        return Below(2) ? "COLOR " + Number() : "COLOR AUTO";
      default: {
        std::string junk;
        for (int i = Below(12); i > 0; --i) junk += static_cast<char>(32 + Below(91));
        return junk;
      }
    }
  }

  // A file under one of the names, of a length a reader takes or of any
  // other: a palette, a colour map, a bitmap of random size (some larger
  // than the table, some cut short) or plain junk.
  std::string RandomFile() {
    std::string data;
    const auto bytes = [&](size_t n, int limit) {
      for (size_t i = 0; i < n; ++i) data += static_cast<char>(Below(limit));
    };
    switch (Below(5)) {
      case 0:
        bytes(768, 64);
        break;
      case 1:
        bytes(8320, 256);
        break;
      case 2:
      case 3: {
        const int w = Below(4) == 0 ? 300 + Below(40) : 1 + Below(80);
        const int h = Below(4) == 0 ? 170 + Below(30) : 1 + Below(60);
        data = std::string("BM \x1e", 4);
        data += static_cast<char>(w % 256);
        data += static_cast<char>(w / 256);
        data += static_cast<char>(h % 256);
        data += static_cast<char>(h / 256);
        data += std::string(24, '\0');
        bytes(static_cast<size_t>(w * h) - static_cast<size_t>(Below(2) ? 0 : Below(w * h)), 256);
        break;
      }
      default:
        bytes(static_cast<size_t>(Below(2000)), 256);
        break;
    }
    return data;
  }

  void PushPointer(HeadlessBackend& b) {
    const int buttons = Below(3) == 0 ? 1 + Below(2) : 0;
    b.PushPointer(Below(640), Below(200), buttons);
  }

  // One step of the user: what they do between two idle moments.
  void PushStep(HeadlessBackend& b, FileSystem& fs) {
    using namespace keys;
    static const unsigned char editing[] = {kHome, kEnd,    kLeft,   kRight,   kUp,
                                            kDown, kInsert, kDelete, kCtrlHome};
    static const unsigned char screens[] = {kF1, kF2, kF3, kF4, kF6, kF7, kF9, kF10, kF11};
    const int r = Below(100);
    if (r < 30) {
      // F4 first brings the grid or the preview back to the main screen
      // (the main screen ignores it), so that most statements are typed
      // where they run.
      b.PushExtended(kF4);
      b.PushExtended(kCtrlHome);
      b.PushText(Statement());
      b.PushKey(Char(kEnter));
    } else if (r < 48) {
      for (int i = 1 + Below(6); i > 0; --i) PushPointer(b);
    } else if (r < 52) {
      // A drag with a button held.
      const int buttons = 1 + Below(2);
      int x = Below(640), y = Below(200);
      for (int i = 0; i < 8; ++i) {
        x = std::clamp(x + Below(41) - 20, 0, 639);
        y = std::clamp(y + Below(21) - 10, 0, 199);
        b.PushPointer(x, y, buttons);
      }
      b.PushPointer(x, y, 0);
    } else if (r < 66) {
      for (int i = 1 + Below(5); i > 0; --i) {
        if (Below(3) == 0) {
          b.PushKey(Char(static_cast<char>(32 + Below(91))));
        } else if (Below(6) == 0) {
          b.PushKey(Char(kBackspace));
        } else {
          b.PushExtended(editing[Below(static_cast<int>(std::size(editing)))]);
        }
      }
    } else if (r < 80) {
      const int k = Below(static_cast<int>(std::size(screens)) + 2);
      if (k == static_cast<int>(std::size(screens))) {
        b.PushKey(Char(kTab));
      } else if (k == static_cast<int>(std::size(screens)) + 1) {
        // From the main screen Esc opens the grid, where the next ends the
        // run.
        b.PushKey(Char(kEsc));
        if (Below(2) == 0) b.PushKey(Char(kEsc));
      } else {
        b.PushExtended(screens[k]);
      }
      // Something to do there: the preview's light level and its "Save BM
      // as:", a pointer reading, or the key a text screen waits for.
      if (Below(3) == 0) b.PushExtended(Below(2) ? kUp : kDown);
      if (Below(4) == 0) {
        b.PushKey("S");
        b.PushText(Name());
        b.PushKey(Char(kEnter));
      }
      PushPointer(b);
    } else if (r < 90) {
      // Another tool writes one of the files, and the editor loads it.
      const std::string name = Name();
      ASSERT_EQ(WriteWholeFile(fs, name, RandomFile()), 0) << name;
      b.PushExtended(kF4);
      b.PushExtended(kCtrlHome);
      b.PushText("LOAD " + Kind() + "," + name);
      b.PushKey(Char(kEnter));
    } else {
      b.PushClockStep(Below(2) ? 0.3 : 5000.0);
      b.PushKey(Char(static_cast<char>(32 + Below(91))));
    }
  }

 private:
  std::mt19937 rng_;
};

size_t FilesSize(FileSystem& fs) {
  std::vector<std::string> names;
  if (fs.ListDir("/", &names) != 0) return 0;
  size_t total = 0;
  for (const std::string& n : names) {
    FileInfo info;
    if (fs.Stat("/" + n, true, &info) == 0) total += info.size;
  }
  return total;
}

TEST(RandomSession, ThousandsOfStepsRunInConstantRoomWithoutTheFatalScreen) {
  constexpr int kSteps = 3000;
  constexpr int kWindow = 750;  // the early and the last stretch compared

  test::HeadlessEditor e;
  Workspace& ws = e.ws;
  HeadlessBackend& backend = e.backend;
  FileSystem* fs = e.fs.get();
  Session& s = e.s;
  SessionScript script(20240611);
  InitialiseWorkspace(ws, 7);
  for (const char* name : kNames) ASSERT_EQ(WriteWholeFile(*fs, name, script.RandomFile()), 0);
  ASSERT_EQ(WriteWholeFile(*fs, "tovik.ref", "Reference\nline two\n"), 0);

  int messages = 0;
  s.on_message = [&](const std::string&) { ++messages; };

  int steps = 0;
  // Stack depths are counted from where the first wait found itself.
  intptr_t base = 0, early_depth = 0, late_depth = 0;
  size_t early_heap = 0, late_heap = 0, largest_files = 0;
  backend.on_idle = [&](HeadlessBackend& b) {
    if (steps == kSteps) return;  // the script stays empty: the session ends
    // Measured where the editor waits for its user, whichever screen or
    // message it waits in.
    const auto frame = reinterpret_cast<intptr_t>(__builtin_frame_address(0));
    if (steps == 0) base = frame;
    const intptr_t depth = base - frame;
    if (steps < kWindow) early_depth = std::max(early_depth, depth);
    if (steps >= kSteps - kWindow) late_depth = std::max(late_depth, depth);
    // The heap is compared from the end of the first stretch on, when the
    // files and the history have all been filled once.
    if (steps >= kWindow && steps < 2 * kWindow) early_heap = std::max(early_heap, HeapInUse());
    if (steps >= kSteps - kWindow) late_heap = std::max(late_heap, HeapInUse());
    largest_files = std::max(largest_files, FilesSize(*fs));

    ASSERT_LE(ws.CommandLine.size(), static_cast<size_t>(kCommandLineMax + 1)) << steps;
    for (const std::string& h : ws.CommandHistory) {
      ASSERT_LE(h.size(), static_cast<size_t>(kCommandLineMax + 1)) << steps;
    }
    ASSERT_LE(ws.HistoryCount, kHistoryMax);
    ASSERT_LE(ws.BmSizeX, kBmMaxSizeX);
    ASSERT_LE(ws.BmSizeY, kBmMaxSizeY);
    ++steps;
    script.PushStep(b, *fs);
  };

  int exits = 0;
  try {
    Next next = StartUp(s, TakeFileNames(ws, ""));
    while (steps < kSteps) {
      next = RunUntilIdle(s, next);
      // Esc in the grid ends a run; the user starts the editor again.
      if (next == Next::Exit) {
        ++exits;
        next = Next::MainLoopFullEntry;
      }
    }
  } catch (const RunEnd& end) {
    FAIL() << "the run ended with status " << end.status << " at step " << steps << ": "
           << backend.display().TextRowString(1);
  }
  ASSERT_EQ(steps, kSteps);

  std::cout << "random session: " << kSteps << " steps, " << messages << " messages, " << exits
            << " restarts; deepest wait " << early_depth << " / " << late_depth
            << " bytes of stack, heap " << early_heap << " / " << late_heap
            << " bytes (early / late), files at most " << largest_files << " bytes\n";
  EXPECT_GT(messages, 0);
  EXPECT_GT(exits, 0);
  // A screen that called the next one instead of returning to the loop would
  // add a frame for every change: over thousands of steps, many kilobytes.
  EXPECT_LE(late_depth, early_depth + 4096);
  // A table or a list that grew with every step would show here; the margin
  // allows for the files changing size under their names.
  EXPECT_LE(late_heap, early_heap + 2 * std::size(kNames) * kLargestFile);
  EXPECT_LE(largest_files, std::size(kNames) * kLargestFile + 64);
}

}  // namespace
}  // namespace tovik
