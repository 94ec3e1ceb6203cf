// The headless editor on the real file system, with a way to enter one
// statement on the command line as a user does (the line, Enter, and the
// statement's end back in the main loop).
//
//   tovik::test::SessionFixture f;
//   f.ws.PAL[5] = {1, 2, 3};
//   f.Enter("PAL[0][0]=PAL[5][1] ");
//   EXPECT_EQ(f.ws.PAL[0][0], 2);
//   EXPECT_TRUE(f.shown.empty());
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/command_line.h"
#include "editor/dispatch.h"
#include "tests/headless_editor.h"

namespace tovik::test {

struct SessionFixture : HeadlessEditor {
  struct TextPosition {
    int row = 0;
    int column = 0;
    bool operator==(const TextPosition&) const = default;
  };

  // A message as it stood on the screen while it waited for its key (the
  // main loop redraws the command-line rows over it afterwards).
  struct Shown {
    std::string text;
    std::string row_text;  // the text row where the statement began writing
    TextPosition after;    // the text position after the message
  };

  SessionFixture() : HeadlessEditor(MakePosixFileSystem()) {
    s.on_message = [this](const std::string& m) {
      Display& d = backend.display();
      shown.push_back({m, d.TextRowString(before.row), {d.TextRow(), d.TextColumn()}});
    };
    RunUntilIdle(s, Next::MainLoopFullEntry);
  }

  // The text at the row and column where the last statement began writing,
  // as long as `length` characters, while its first message waited.
  std::string FirstMessageAtStart(size_t length) const {
    if (shown.empty() || before.column < 1) return {};
    const std::string& row = shown.front().row_text;
    const auto start = static_cast<size_t>(before.column - 1);
    return start < row.size() ? row.substr(start, length) : std::string();
  }

  // Puts `line` on the command line exactly as given (a typed line usually
  // ends in a blank) with the cursor one past its end, lets the main loop
  // show it, then presses Enter. `key` is what the user presses while a
  // message waits (nothing when empty: the wait then gives up at once).
  // Returns where the run stopped.
  Next Enter(std::string_view line, const std::string& key = "") {
    ws.CommandLine = std::string(line);
    ws.CursorPosition = static_cast<int16_t>(line.size() + 1);
    RunUntilIdle(s, Next::MainLoopReentry);
    before = {backend.display().TextRow(), backend.display().TextColumn()};
    shown.clear();
    if (!key.empty()) backend.PushKey(key);
    return RunUntilIdle(s, CommitCommandLine(s));
  }

  TextPosition before;       // the text position when Enter was pressed
  std::vector<Shown> shown;  // the messages of the last Enter
};

}  // namespace tovik::test
