// The one-line editor on text rows 22 and 23: "?> ", the line, and a block
// cursor over the character at CursorPosition. Keys overwrite (there is no
// insert mode; Insert opens a blank), delete and move; Up and Down browse the
// last 15 committed lines, and Enter commits the line to the statements.
#include "editor/command_line.h"

#include <string>

#include "editor/layout.h"
#include "editor/statement.h"
#include "platform/display.h"

namespace tovik {

namespace {

constexpr char kPrompt[] = "?> ";
constexpr int kPromptWidth = 3;
// Characters of the line that row 22 holds after the prompt.
constexpr int kFirstRowChars = 37;
// The block cursor: character 219 of the PC character set.
constexpr char kBlock = static_cast<char>(219);

int Length(const Workspace& ws) { return static_cast<int>(ws.CommandLine.size()); }

// Writes the prompt and the line, ending the last write with `end`.
void WriteLine(Session& s, TextEnd end) {
  Display& d = s.display();
  const std::string& line = s.ws.CommandLine;
  const int n = static_cast<int>(line.size());
  // A line of 36 or 37 characters gets no trailing blanks: they would run
  // into row 23. The cells that a line one character longer, or the block
  // one past its end, left there are blanked first, so that no stale
  // character or second block stays beside the line. The text position
  // after the line is the same as without this.
  if (n == kFirstRowChars - 1) {
    d.MoveTextCursor(kCommandLineRow, kPromptWidth + kFirstRowChars);
    d.PrintText(" ", TextEnd::Stay);
  } else if (n == kFirstRowChars) {
    d.MoveTextCursor(kCommandLineSecondRow, 1);
    d.PrintText("  ", TextEnd::Stay);
  }
  std::string text = kPrompt + line;
  // Past 37 characters the rest runs on into row 23 by itself.
  if (n != kFirstRowChars - 1 && n != kFirstRowChars) text += "  ";
  d.MoveTextCursor(kCommandLineRow, 1);
  d.PrintText(text, end);
}

// Writes the block over the cursor's character.
void WriteBlock(Session& s, TextEnd end) {
  Display& d = s.display();
  const int p = s.ws.CursorPosition;
  if (p <= kFirstRowChars) {
    d.MoveTextCursor(kCommandLineRow, p + kPromptWidth);
  } else {
    d.MoveTextCursor(kCommandLineSecondRow, p - kFirstRowChars);
  }
  d.PrintText(std::string(1, kBlock), end);
}

// After the line changed under it, the cursor stays within the line (or at
// 1 on an empty one); a cursor one past the end comes back onto the last
// character.
void ClampCursor(Workspace& ws) {
  const int n = Length(ws);
  if (n < ws.CursorPosition) ws.CursorPosition = static_cast<int16_t>(n == 0 ? 1 : n);
}

void ShowHistorySlot(Session& s, int slot) {
  s.ws.CommandLine = s.ws.CommandHistory[slot];
  ClampCursor(s.ws);
  ClearCommandLineRows(s);
}

EditResult HistoryUp(Session& s) {
  Workspace& ws = s.ws;
  // With nothing older, Up does nothing at all.
  if (ws.HistoryPosition >= ws.HistoryCount) return EditResult::Ignored;
  // Slot 0 keeps the unfinished line, so that Down can bring it back.
  if (ws.HistoryPosition == 0) ws.CommandHistory[0] = ws.CommandLine;
  ++ws.HistoryPosition;
  ShowHistorySlot(s, ws.HistoryPosition);
  return EditResult::Changed;
}

EditResult HistoryDown(Session& s) {
  Workspace& ws = s.ws;
  if (ws.HistoryPosition == 0) {
    // Not browsing: Down empties the line, as Ctrl+Home does.
    ws.CommandLine.clear();
    ws.CursorPosition = 1;
    ClearCommandLineRows(s);
    return EditResult::Changed;
  }
  --ws.HistoryPosition;
  ShowHistorySlot(s, ws.HistoryPosition);
  return EditResult::Changed;
}

void TypeCharacter(Workspace& ws, char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::string& line = ws.CommandLine;
  if (ws.CursorPosition > Length(ws)) {
    line += c;
  } else {
    line[ws.CursorPosition - 1] = c;
  }
  ++ws.CursorPosition;
  // The line keeps a blank after the last typed character for the cursor.
  if (ws.CursorPosition > Length(ws)) line += ' ';
}

EditResult Backspace(Workspace& ws) {
  std::string& line = ws.CommandLine;
  const int n = Length(ws);
  if (n < 1 || ws.CursorPosition <= 1) return EditResult::Ignored;
  if (ws.CursorPosition == n) {
    // On the last character (normally the trailing blank) the character
    // before it goes, and the last one becomes a blank.
    line = line.substr(0, n - 2) + " ";
  } else {
    line.erase(ws.CursorPosition - 2, 1);
  }
  --ws.CursorPosition;
  if (Length(ws) <= ws.CursorPosition) line += ' ';
  return EditResult::Changed;
}

}  // namespace

void DrawCommandLine(Session& s) {
  WriteLine(s, TextEnd::Stay);
  WriteBlock(s, TextEnd::Stay);
}

void BlinkCursor(Session& s) {
  s.main.blink_shown = !s.main.blink_shown;
  WriteLine(s, TextEnd::LineEnd);
  if (s.main.blink_shown) WriteBlock(s, TextEnd::LineEnd);
}

void ClearCommandLineRows(Session& s) {
  // The 72 blanks do not fit in the rest of row 21, so they start on row 22
  // and fill it and 32 cells of row 23.
  s.display().MoveTextCursor(kStatusRow, 3);
  s.display().PrintText(std::string(72, ' '), TextEnd::Stay);
}

EditResult HandleEditingKey(Session& s, const std::string& key) {
  using namespace keys;
  Workspace& ws = s.ws;
  // The main loop's entries put the cursor on the line; a session that
  // never entered it gets the same.
  if (ws.CursorPosition < 1) ws.CursorPosition = 1;
  std::string& line = ws.CommandLine;
  const int n = Length(ws);
  if (key.size() == 1) {
    const auto c = static_cast<unsigned char>(key[0]);
    if (c >= 32 && c <= 122) {
      TypeCharacter(ws, key[0]);
      return EditResult::Changed;
    }
    if (c == kBackspace) return Backspace(ws);
    return EditResult::Ignored;
  }
  if (key.size() != 2 || key[0] != '\0') return EditResult::Ignored;
  switch (static_cast<unsigned char>(key[1])) {
    case kUp:
      return HistoryUp(s);
    case kDown:
      return HistoryDown(s);
    case kDelete:
      // With the cursor past the end the line stays as it is.
      if (ws.CursorPosition <= n) line.erase(ws.CursorPosition - 1, 1);
      return EditResult::Changed;
    case kInsert:
      if (ws.CursorPosition >= n || n >= kCommandLineMax) return EditResult::Ignored;
      line.insert(static_cast<size_t>(ws.CursorPosition - 1), 1, ' ');
      return EditResult::Changed;
    case kLeft:
      if (ws.CursorPosition <= 1) return EditResult::Ignored;
      --ws.CursorPosition;
      return EditResult::Changed;
    case kRight:
      if (ws.CursorPosition > n) return EditResult::Ignored;
      ++ws.CursorPosition;
      return EditResult::Changed;
    case kHome:
      ws.CursorPosition = 1;
      return EditResult::Changed;
    case kEnd:
      ws.CursorPosition = static_cast<int16_t>(n == 0 ? 1 : n);
      return EditResult::Changed;
    case kCtrlHome:
      line.clear();
      ws.CursorPosition = 1;
      ClearCommandLineRows(s);
      return EditResult::Changed;
    default:
      return EditResult::Ignored;
  }
}

Next CommitCommandLine(Session& s) {
  Workspace& ws = s.ws;
  auto& slots = ws.CommandHistory;
  if (ws.HistoryPosition > 0) {
    // A recalled line leaves its slot, so that committing it again moves it
    // to the front instead of keeping two copies.
    for (int i = ws.HistoryPosition + 1; i <= kHistoryMax; ++i) slots[i - 1] = slots[i];
    --ws.HistoryCount;
    ClampCursor(ws);
    ws.HistoryPosition = 0;
  }
  // FinishStatement drops this blank again; the history keeps it.
  ws.CommandLine += ' ';
  for (int i = kHistoryMax; i >= 2; --i) slots[i] = slots[i - 1];
  slots[1] = ws.CommandLine;
  if (ws.HistoryCount < kHistoryMax) ++ws.HistoryCount;
  return RunStatement(s);
}

}  // namespace tovik
