// Reading one typed line on the text layer, as the screens ask for a name.
// The line is read a key at a time: the screen that asks waits for each key
// as its other waits do, and hands it to Key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace tovik {

class LineInput {
 public:
  enum class State { Typing, Entered, Abandoned };

  // Writes `prompt` and "? " at the text position and blanks the rest of
  // its row; a typed line that runs on into the next row blanks that row's
  // cells after its first character too.
  LineInput(Display& d, std::string_view prompt);

  // One key. The characters 32..126 are echoed as they are typed;
  // Backspace takes back the last one (and its echo), Enter ends the line
  // (Text() is then the text as typed). Esc gives up, and so does "", which
  // stands for a platform on which no more input can arrive (a headless
  // script that ran out in the middle of the line): half a line is never
  // taken as the user's answer. Other keys are ignored.
  State Key(const std::string& key);
  const std::string& Text() const { return typed_; }

 private:
  // Where an echoed character was written, and how often the screen had
  // scrolled then, so that Backspace finds it again after the text moved up.
  struct Echo {
    int row;
    int column;
    uint64_t scrolls;
  };
  void TakeBack(const Echo& e);

  Display* d_;
  std::string typed_;
  std::vector<Echo> echoes_;
};

}  // namespace tovik
