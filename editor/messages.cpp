#include "editor/messages.h"

#include <limits>
#include <string>

namespace tovik {

void WaitForKey(Session& s) {
  for (;;) {
    if (!s.platform.keyboard.ReadKey().empty()) return;
    if (!s.platform.clock.WaitForInput(std::numeric_limits<double>::infinity())) return;
  }
}

void ReportShownMessage(Session& s, std::string_view line) {
  if (s.on_message) s.on_message(std::string(line));
  WaitForKey(s);
}

void ShowMessage(Session& s, std::string_view text) {
  s.display().PrintText(text, TextEnd::LineEnd);
  ReportShownMessage(s, text);
}

void ShowNote(Session& s, std::string_view text) {
  s.display().PrintText(text, TextEnd::LineEnd);
  if (s.on_note) s.on_note(std::string(text));
}

}  // namespace tovik
