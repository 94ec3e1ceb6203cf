#include "editor/messages.h"

#include <iostream>
#include <limits>
#include <string>

#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/screens/screens.h"
#include "files/guard.h"
#include "platform/display.h"

namespace tovik {

std::string WaitForKey(Session& s) {
  for (;;) {
    if (std::string key = s.platform.keyboard.ReadKey(); !key.empty()) return key;
    if (!s.platform.clock.WaitForInput(std::numeric_limits<double>::infinity())) return {};
  }
}

std::string WaitForKeyOtherThanUndo(Session& s) {
  for (;;) {
    std::string key = s.platform.keyboard.ReadKey();
    if (!key.empty() && !HistoryMoveOf(key)) return key;
    if (!key.empty()) continue;
    if (!s.platform.clock.WaitForInput(std::numeric_limits<double>::infinity())) return {};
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

void FailureHandler(Session& s, int code, OnFailure on_failure) {
  Display& d = s.display();
  d.PrintText(NumberText(code));
  if (on_failure == OnFailure::Report) {
    d.PrintText(kBadDeviceMessage, TextEnd::LineEnd);
    ReportShownMessage(s, std::to_string(code) + " " + kBadDeviceMessage);
    return;
  }

  const std::string lines[] = {
      std::string(kFatalFirstLine) + NumberText(code), "", "", kFatalPlea, "", kFatalContact};
  d.SetTextMode();
  for (const std::string& line : lines) d.PrintText(line, TextEnd::LineEnd);
  // The screen is gone when the run ends; standard error keeps the lines.
  for (const std::string& line : lines) std::cerr << line << "\n";
  std::cerr.flush();
  // A window would close at once and take the text with it, so it stays
  // until a key is pressed (closing the window ends the run as well).
  if (s.mode == RunMode::Window) WaitForKey(s);
  // The run failed: its exit status says so, for scripts and batch runs.
  throw RunEnd{kFatalExitStatus};
}

void ShowOutcome(Session& s, const Outcome& out) {
  bool uploaded = false;
  for (const Report& r : out.reports) {
    switch (r.kind) {
      case Report::Kind::Message:
        ShowMessage(s, r.text);
        break;
      case Report::Kind::Note:
        ShowNote(s, r.text);
        break;
      case Report::Kind::Notice:
        // Written as a note, so that a batch run counts no fault, and kept on
        // the screen until a key as a message is. It tells how the statement
        // went, so a palette the statement changed is shown while it waits.
        if (out.upload_palette && !uploaded) {
          UploadPalette(s);
          uploaded = true;
        }
        ShowNote(s, r.text);
        WaitForKey(s);
        break;
      case Report::Kind::Failure:
        FailureHandler(s, r.code, r.policy);
        break;
    }
  }
  if (out.upload_palette && !uploaded) UploadPalette(s);
  if (out.text_colour) s.display().SetTextColour(s.ws.TextColour);
  if (out.listing) {
    if (s.on_listing) s.on_listing(*out.listing);
    ListingViewer(s, *out.listing);
  }
}

}  // namespace tovik
