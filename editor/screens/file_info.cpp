// The file information screen: the three files in use and the bitmap's size.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "editor/messages.h"
#include "editor/screens/screens.h"
#include "files/guard.h"
#include "model/whole_bitmap.h"
#include "platform/display.h"

namespace tovik {

namespace {

// With its 6-character label a name of 33 characters fills a 40-column row
// but for the last cell.
constexpr size_t kShownNameLength = 33;
constexpr std::string_view kElision = "\\..\\";

// A size of the bitmap: " 64 " as the table holds it, or, for a bitmap
// larger than the table, the whole size and the part shown: " 400 (shown
// 320)".
std::string SizeText(int32_t whole, int32_t shown) {
  if (whole == shown) return NumberText(shown);
  return NumberText(whole) + "(shown " + BareDigits(shown) + ")";
}

}  // namespace

std::string ShortenedFileName(const std::string& name) {
  if (name.size() <= kShownNameLength) return name;
  const std::string tail = FileNameTail(name);
  const size_t room = kShownNameLength - kElision.size();  // 29
  // The editor's own names have tails of at most 12 characters. A longer
  // tail (a name from elsewhere) keeps its last 29 characters, so the text
  // still fits its row.
  if (tail.size() > room) return std::string(kElision) + tail.substr(tail.size() - room);
  return name.substr(0, room - tail.size()) + std::string(kElision) + tail;
}

Next FileInfoScreen(Session& s, Then then) {
  Display& d = s.display();
  const Workspace& ws = s.ws;
  s.platform.pointer.HidePointer();
  d.ClearScreen();
  d.MoveTextCursor(1, 1);
  d.PrintText("File Info..", TextEnd::LineEnd);
  d.MoveTextCursor(3, 1);
  d.PrintText(" PAL: " + ShortenedFileName(ws.PalFileName));
  d.MoveTextCursor(5, 1);
  d.PrintText(" CMP: " + ShortenedFileName(ws.CmpFileName));
  d.MoveTextCursor(7, 1);
  d.PrintText(" BM : " + ShortenedFileName(ws.BmFileName));
  d.MoveTextCursor(10, 1);
  d.PrintText("Bm Info..", TextEnd::LineEnd);
  d.MoveTextCursor(12, 1);
  d.PrintText(" X-size:" + SizeText(BitmapWidth(ws), ws.BmSizeX), TextEnd::LineEnd);
  d.MoveTextCursor(13, 1);
  d.PrintText(" Y-size:" + SizeText(BitmapHeight(ws), ws.BmSizeY), TextEnd::LineEnd);
  s.platform.pointer.ShowPointer();
  return AwaitKeyOtherThanUndo(
      s, [then = std::move(then)](Session& s, const std::string&) { return then(s); });
}

}  // namespace tovik
