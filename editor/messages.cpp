#include "editor/messages.h"

#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "editor/drawing.h"
#include "editor/edits.h"
#include "editor/screens/screens.h"
#include "editor/terminal.h"
#include "files/guard.h"
#include "platform/display.h"

namespace tovik {

namespace {

Next Await(Session& s, bool undo_ignored, KeyThen then) {
  s.key_wait = KeyWaitState{undo_ignored, std::move(then)};
  return Next::KeyWait;
}

// The wait is over: it is forgotten before its `then` runs, which may start
// the next one.
Next EndWait(Session& s, const std::string& key) {
  const KeyThen then = std::exchange(s.key_wait.then, nullptr);
  return then ? then(s, key) : Next::MainLoopReentry;
}

}  // namespace

void CoverScreen(Session& s) {
  const Display& d = s.display();
  if (s.covered && d.ShowsScreenOf(*s.covered)) return;
  s.covered = d.Copy();
}

void WritePassingText(Session& s, std::string_view text, TextEnd end) {
  CoverScreen(s);
  Display& d = s.display();
  d.PrintText(text, TextEnd::Stay);
  d.BlankRestOfRow();
  if (end != TextEnd::Stay) d.PrintText("", end);
}

bool PutBackCoveredScreen(Session& s) {
  if (!s.covered) return false;
  const bool put_back = s.display().PutBack(*s.covered);
  s.covered.reset();
  return put_back;
}

Next AwaitKey(Session& s, KeyThen then) { return Await(s, false, std::move(then)); }

Next AwaitKeyOtherThanUndo(Session& s, KeyThen then) { return Await(s, true, std::move(then)); }

Next AwaitAnyKey(Session& s, Then then) {
  return AwaitKey(s, [then = std::move(then)](Session& s, const std::string&) { return then(s); });
}

Next KeyWaitStep(Session& s) {
  for (;;) {
    const std::string key = s.platform.keyboard.ReadKey();
    if (!key.empty() && s.key_wait.undo_ignored && HistoryMoveOf(key)) continue;
    if (!key.empty()) return EndWait(s, key);
    if (s.platform.clock.WaitForInput(std::numeric_limits<double>::infinity())) {
      return Next::KeyWait;
    }
    if (s.platform.clock.ResumesLater()) {
      s.resume = Next::KeyWait;
      return Next::Idle;
    }
    return EndWait(s, {});
  }
}

Next ReportShownMessage(Session& s, std::string_view line, Then then) {
  if (s.on_message) s.on_message(std::string(line));
  return AwaitAnyKey(s, std::move(then));
}

Next ShowMessage(Session& s, std::string_view text, Then then) {
  WritePassingText(s, text, TextEnd::LineEnd);
  return ReportShownMessage(s, text, std::move(then));
}

void ShowNote(Session& s, std::string_view text) {
  WritePassingText(s, text, TextEnd::LineEnd);
  if (s.on_note) s.on_note(std::string(text));
}

Next FailureHandler(Session& s, int code, OnFailure on_failure, Then then) {
  Display& d = s.display();
  WritePassingText(s, NumberText(code), TextEnd::Stay);
  if (on_failure == OnFailure::Report) {
    WritePassingText(s, kBadDeviceMessage, TextEnd::LineEnd);
    return ReportShownMessage(s, std::to_string(code) + " " + kBadDeviceMessage, std::move(then));
  }

  const std::string lines[] = {
      std::string(kFatalFirstLine) + NumberText(code), "", "", kFatalPlea, "", kFatalContact};
  d.SetTextMode();
  for (const std::string& line : lines) d.PrintText(line, TextEnd::LineEnd);
  // The screen is gone when the run ends; standard error keeps the lines.
  for (const std::string& line : lines) WriteToStandardError(line + "\n");
  // The run failed: its exit status says so, for scripts and batch runs.
  const auto end = [](Session&) -> Next { throw RunEnd{kFatalExitStatus}; };
  // A window would close at once and take the text with it, so it stays
  // until a key is pressed (closing the window ends the run as well).
  if (s.mode == RunMode::Window) return AwaitAnyKey(s, end);
  return end(s);
}

namespace {

// An outcome on its way to the screen: the reports from `next` on are still
// to be shown.
// After the reports: the display follows the outcome, then its listing is
// paged, then `then`.
Next FollowOutcome(Session& s, const Outcome& out, bool uploaded, const Then& then) {
  if (out.upload_palette && !uploaded) UploadPalette(s);
  if (out.text_colour) s.display().SetTextColour(s.ws.TextColour);
  if (out.listing) {
    if (s.on_listing) s.on_listing(*out.listing);
    return ListingViewer(s, *out.listing, then);
  }
  return then(s);
}

struct ShownOutcome {
  Outcome out;
  Then then;
  size_t next = 0;
  bool uploaded = false;
};

// Shows the reports from `shown->next` on. A report that waits returns the
// wait, whose `then` picks up after it.
Next ShowReportsFrom(Session& s, const std::shared_ptr<ShownOutcome>& shown) {
  const Outcome& out = shown->out;
  const auto rest = [shown](Session& s) { return ShowReportsFrom(s, shown); };
  while (shown->next < out.reports.size()) {
    const Report& r = out.reports[shown->next++];
    switch (r.kind) {
      case Report::Kind::Message:
        return ShowMessage(s, r.text, rest);
      case Report::Kind::Note:
        ShowNote(s, r.text);
        break;
      case Report::Kind::Notice:
        // Written as a note, so that a batch run counts no fault, and kept on
        // the screen until a key as a message is. It tells how the statement
        // went, so a palette the statement changed is shown while it waits.
        if (out.upload_palette && !shown->uploaded) {
          UploadPalette(s);
          shown->uploaded = true;
        }
        ShowNote(s, r.text);
        return AwaitAnyKey(s, rest);
      case Report::Kind::Failure:
        return FailureHandler(s, r.code, r.policy, rest);
    }
  }
  return FollowOutcome(s, out, shown->uploaded, shown->then);
}

}  // namespace

Next ShowOutcome(Session& s, Outcome out, Then then) {
  // Most outcomes wait for nothing (a statement that said nothing, notes):
  // they are shown at once, and only one that waits is kept for the loop.
  size_t first_wait = 0;
  while (first_wait < out.reports.size() && out.reports[first_wait].kind == Report::Kind::Note) {
    ShowNote(s, out.reports[first_wait++].text);
  }
  if (first_wait == out.reports.size()) return FollowOutcome(s, out, false, then);
  auto shown = std::make_shared<ShownOutcome>();
  shown->out = std::move(out);
  shown->then = std::move(then);
  shown->next = first_wait;
  return ShowReportsFrom(s, shown);
}

}  // namespace tovik
