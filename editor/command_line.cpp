// The one-line editor on text rows 22 and 23: "?> ", the line, and a block
// cursor over the character at CursorPosition. Keys overwrite (there is no
// insert mode; Insert opens a blank), delete and move; Up and Down browse the
// last 15 committed lines, and Enter commits the line to the statements.
#include "editor/command_line.h"

#include <algorithm>
#include <string>
#include <string_view>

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

// Writes `text` from the text position, each piece within one row, so that
// a run reaching the end of a row goes on at the start of the next as one
// print of the whole text would; the last piece ends with `end`.
void PrintInRows(Display& d, std::string_view text, TextEnd end) {
  do {
    const int left = d.Columns() - d.TextColumn() + 1;
    const size_t piece = std::min(text.size(), static_cast<size_t>(left > 0 ? left : d.Columns()));
    const bool last = piece == text.size();
    d.PrintText(text.substr(0, piece), last ? end : TextEnd::Stay);
    text.remove_prefix(piece);
  } while (!text.empty());
}

// The colour of a kept statement: the palette entry nearest to the text
// colour dimmed to two thirds, the lowest index on a tie, so that it reads
// as the same ink, quieter, whatever palette is shown.
int KeptColour(const Display& d) {
  const auto& pal = d.Palette();
  const Rgb6 ink = pal[d.TextColourIndex()];
  const int target[3] = {ink.r * 2 / 3, ink.g * 2 / 3, ink.b * 2 / 3};
  int best = d.TextColourIndex();
  int best_distance = -1;
  for (int i = 0; i < kPalEntries; ++i) {
    const int dr = pal[i].r - target[0], dg = pal[i].g - target[1], db = pal[i].b - target[2];
    const int distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

// Writes the prompt and the line, ending the last write with `end`. A kept
// statement's own cells are drawn in the kept colour, the rest in the text
// colour.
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
  // Past 37 characters the rest runs on into row 23 by itself.
  const std::string_view tail = n != kFirstRowChars - 1 && n != kFirstRowChars ? "  " : "";
  const int text_colour = d.TextColourIndex();
  d.MoveTextCursor(kCommandLineRow, 1);
  d.PrintText(kPrompt, TextEnd::Stay);
  if (s.main.statement_kept) d.SetTextColour(KeptColour(d));
  PrintInRows(d, line, tail.empty() ? end : TextEnd::Stay);
  d.SetTextColour(text_colour);
  if (!tail.empty()) PrintInRows(d, tail, end);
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

namespace {

// The editing keys on the line; `kept` when the line holds a kept statement,
// which a typed character replaces: the line starts afresh with it.
EditResult EditLine(Session& s, const std::string& key, bool kept) {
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
      if (kept) {
        line.clear();
        ws.CursorPosition = 1;
        ClearCommandLineRows(s);
      }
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

}  // namespace

EditResult HandleEditingKey(Session& s, const std::string& key) {
  // A kept statement stops being one at the first key: the line is drawn
  // again in the text colour even when the key itself does nothing.
  const bool kept = s.main.statement_kept;
  s.main.statement_kept = false;
  const EditResult result = EditLine(s, key, kept);
  return kept ? EditResult::Changed : result;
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
  // The statement stays on the line after it ran, as a selection.
  s.main.statement_kept = true;
  return RunStatement(s);
}

}  // namespace tovik
