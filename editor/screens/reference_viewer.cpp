// The reference viewer: pages through the help text "tovik.ref" on the
// 80 x 25 text screen, 23 lines at a time; statements' listings are paged
// the same way.
#include <string>
#include <vector>

#include "editor/drawing.h"
#include "editor/messages.h"
#include "editor/screens/screens.h"
#include "editor/startup.h"
#include "files/file_system.h"
#include "files/guard.h"
#include "platform/display.h"

namespace tovik {

namespace {

constexpr const char* kReferenceName = "tovik.ref";
constexpr int kLinesPerPage = 23;

// A help text that cannot be read costs one soft report and F1 returns; it
// never ends the run.
void ReportUnreadable(Session& s, int code) { FailureHandler(s, code, OnFailure::Report); }

}  // namespace

std::string FindReferenceFile(Session& s) {
  std::vector<std::string> places = {kReferenceName};
  for (const std::string& folder : InstalledDataFolders(s)) {
    places.push_back(folder + "/" + kReferenceName);
  }
  for (const std::string& place : places) {
    if (FileExists(s.files, place)) return place;
  }
  return {};
}

std::vector<std::string> ReferenceLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has begun that no ending has closed yet
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      open = false;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

void ReferenceViewer(Session& s) {
  const std::string place = FindReferenceFile(s);
  if (place.empty()) return;  // no help text: F1 does nothing
  // The whole text is read before the display changes mode, so that a
  // failure is reported on the caller's screen. A reference text is some
  // tens of kilobytes; a file past a megabyte is shown as far as that goes.
  constexpr size_t kMostBytes = size_t{1} << 20;
  std::string text;
  if (const int code = ReadFileUpTo(s.files, ResolveName(s.files, place), kMostBytes, &text);
      code != 0) {
    ReportUnreadable(s, code);
    return;
  }
  // Every key pages on, as it always did, but Esc leaves at once: the text
  // is long, and paging to its end was the only way out.
  ShowPagedText(s, ReferenceLines(text), true);
}

void ShowPagedText(Session& s, const std::vector<std::string>& lines, bool esc_returns) {
  Display& d = s.display();
  s.platform.pointer.HidePointer();
  d.SetTextMode();
  d.ClearScreen();
  const auto wait = [&] {
    return WaitForKeyOtherThanUndo(s) == keys::Char(keys::kEsc) && esc_returns;
  };
  int count = 0;
  bool left = false;
  for (const std::string& line : lines) {
    d.PrintText(line, TextEnd::LineEnd);
    if (++count % kLinesPerPage == 0 && wait()) {
      left = true;
      break;
    }
  }
  if (!left) wait();
  d.SetGraphicsMode();
  UploadPalette(s);
  s.platform.pointer.ShowPointer();
}

void ListingViewer(Session& s, const Listing& listing) { ShowPagedText(s, listing.lines, true); }

}  // namespace tovik
