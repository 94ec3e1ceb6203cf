#include "platform/input_line.h"

#include "platform/platform.h"

namespace tovik {

LineInput::LineInput(Display& d, std::string_view prompt) : d_(&d) {
  d.PrintText(std::string(prompt) + "? ");
  // The answer is typed into blank cells: nothing of the screen beside the
  // prompt reads as part of it.
  d.BlankRestOfRow();
}

// Blanks the echo of the last character and puts the text position on its
// cell, where the next typed character then goes. Row 25 never scrolls; a
// cell that has scrolled off the top is gone and only the position moves.
void LineInput::TakeBack(const Echo& e) {
  Display& d = *d_;
  int row = e.row;
  if (row <= Display::kScrollRows) {
    row -= static_cast<int>(d.Scrolls() - e.scrolls);
  }
  if (row < 1) {
    d.MoveTextCursor(1, 1);
    return;
  }
  d.MoveTextCursor(row, e.column);
  d.PrintText(" ");
  d.MoveTextCursor(row, e.column);
}

LineInput::State LineInput::Key(const std::string& key) {
  if (key.empty()) return State::Abandoned;
  if (key.size() != 1) return State::Typing;  // extended keys do nothing here
  const char c = key[0];
  if (c == keys::kEnter) return State::Entered;
  if (c == keys::kEsc) return State::Abandoned;
  if (c == keys::kBackspace) {
    if (typed_.empty()) return State::Typing;  // the prompt is not part of the answer
    typed_.pop_back();
    TakeBack(echoes_.back());
    echoes_.pop_back();
    return State::Typing;
  }
  if (c >= 32 && c <= 126) {
    d_->PrintText(key);
    // The character stands in the cell just before the new position.
    typed_.push_back(c);
    echoes_.push_back(Echo{d_->TextRow(), d_->TextColumn() - 1, d_->Scrolls()});
    // The first character on a row of its own blanks the rest of that row.
    if (echoes_.back().column == 1) d_->BlankRestOfRow();
  }
  return State::Typing;
}

}  // namespace tovik
