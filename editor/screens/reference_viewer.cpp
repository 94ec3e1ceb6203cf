// The reference viewer: pages through the help text "tovik.ref" on the
// 80 x 25 text screen, 23 lines at a time; statements' listings are paged
// the same way.
#include <memory>
#include <string>
#include <utility>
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
Next ReportUnreadable(Session& s, int code, Then then) {
  return FailureHandler(s, code, OnFailure::Report, std::move(then));
}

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

Next ReferenceViewer(Session& s, Then then) {
  const std::string place = FindReferenceFile(s);
  if (place.empty()) return then(s);  // no help text: F1 does nothing
  // The whole text is read before the display changes mode, so that a
  // failure is reported on the caller's screen. A reference text is some
  // tens of kilobytes; a file past a megabyte is shown as far as that goes.
  constexpr size_t kMostBytes = size_t{1} << 20;
  std::string text;
  if (const int code = ReadFileUpTo(s.files, ResolveName(s.files, place), kMostBytes, &text);
      code != 0) {
    return ReportUnreadable(s, code, std::move(then));
  }
  // Every key pages on, as it always did, but Esc leaves at once: the text
  // is long, and paging to its end was the only way out.
  return ShowPagedText(s, ReferenceLines(text), std::move(then));
}

namespace {

// Text on its way to the screen: the lines from `next` on are still to be
// written.
struct PagedText {
  std::vector<std::string> lines;
  Then then;
  size_t next = 0;
};

Next EndPagedText(Session& s, const PagedText& paged) {
  s.display().SetGraphicsMode();
  UploadPalette(s);
  s.platform.pointer.ShowPointer();
  return paged.then(s);
}

// Writes the lines up to the end of the next page and waits there; after
// the last line, one more wait ends the text.
Next WritePage(Session& s, const std::shared_ptr<PagedText>& paged) {
  Display& d = s.display();
  while (paged->next < paged->lines.size()) {
    d.PrintText(paged->lines[paged->next], TextEnd::LineEnd);
    if (++paged->next % kLinesPerPage == 0) {
      return AwaitKeyOtherThanUndo(s, [paged](Session& s, const std::string& key) {
        if (key == keys::Char(keys::kEsc)) return EndPagedText(s, *paged);
        return WritePage(s, paged);
      });
    }
  }
  return AwaitKeyOtherThanUndo(
      s, [paged](Session& s, const std::string&) { return EndPagedText(s, *paged); });
}

}  // namespace

Next ShowPagedText(Session& s, std::vector<std::string> lines, Then then) {
  Display& d = s.display();
  s.platform.pointer.HidePointer();
  d.SetTextMode();
  d.ClearScreen();
  auto paged = std::make_shared<PagedText>();
  paged->lines = std::move(lines);
  paged->then = std::move(then);
  return WritePage(s, paged);
}

Next ListingViewer(Session& s, const Listing& listing, Then then) {
  return ShowPagedText(s, listing.lines, std::move(then));
}

}  // namespace tovik
