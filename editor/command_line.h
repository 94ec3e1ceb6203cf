// The one-line editor on rows 22 and 23, and its history of 15 lines.
#pragma once

#include <string>

#include "editor/session.h"

namespace tovik {

// Draws the command line and the block cursor (the status refresh's way).
void DrawCommandLine(Session& s);
// Flips the blink phase and draws the line with or without the block.
void BlinkCursor(Session& s);
// Writes 72 blanks at row 21, column 3: rows 22 and 23 are cleared.
void ClearCommandLineRows(Session& s);

// What an editing key did: nothing (the poll goes on) or a change (a status
// refresh follows).
enum class EditResult { Ignored, Changed };

// Characters 32..122, Backspace, Delete, Insert, Left, Right, Home, End,
// Ctrl+Home, Up and Down. Returns Ignored for a key it does not handle too.
EditResult HandleEditingKey(Session& s, const std::string& key);

// Enter: the commit, then the statement. Returns where the statement ends.
Next CommitCommandLine(Session& s);

}  // namespace tovik
