#include "platform/input_line.h"

#include <limits>
#include <vector>

namespace tovik {
namespace {

// Where an echoed character was written, and how often the screen had
// scrolled then, so that Backspace finds it again after the text moved up.
struct Echo {
  int row;
  int column;
  uint64_t scrolls;
};

// Blanks the echo of the last character and puts the text position on its
// cell, where the next typed character then goes. Row 25 never scrolls; a
// cell that has scrolled off the top is gone and only the position moves.
void TakeBack(Display& d, const Echo& e) {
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

}  // namespace

std::optional<std::string> InputLine(Platform& p, std::string_view prompt) {
  Display& d = p.display;
  d.PrintText(std::string(prompt) + "? ");
  std::string typed;
  std::vector<Echo> echoes;
  for (;;) {
    const std::string key = p.keyboard.ReadKey();
    if (key.empty()) {
      if (!p.clock.WaitForInput(std::numeric_limits<double>::infinity())) return std::nullopt;
      continue;
    }
    if (key.size() != 1) continue;  // extended keys do nothing here
    const char c = key[0];
    if (c == keys::kEnter) return typed;
    if (c == keys::kEsc) return std::nullopt;
    if (c == keys::kBackspace) {
      if (typed.empty()) continue;  // the prompt is not part of the answer
      typed.pop_back();
      TakeBack(d, echoes.back());
      echoes.pop_back();
      continue;
    }
    if (c >= 32 && c <= 126) {
      d.PrintText(key);
      // The character stands in the cell just before the new position.
      typed.push_back(c);
      echoes.push_back(Echo{d.TextRow(), d.TextColumn() - 1, d.Scrolls()});
    }
  }
}

}  // namespace tovik
