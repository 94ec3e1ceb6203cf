#include "lang/statements.h"

#include <string>
#include <string_view>

#include "lang/parse.h"

namespace tovik {

namespace {

// A statement shorter than this, blanks at its ends not counted, is "What?"
// whatever it says: the rule comes before the keywords.
constexpr size_t kShortestStatement = 6;

size_t WordLength(const StatementRow& row) { return std::string_view(row.word).size(); }

Outcome Dispatch(Workspace& ws, FileSystem& fs, GlyphSource glyphs) {
  if (TrimBlanks(ws.CommandLine).size() < kShortestStatement) {
    Outcome out;
    out.Message("What?");
    return out;
  }
  const Keyword keyword = RecogniseKeyword(ws.CommandLine);
  if (keyword == Keyword::None) return ExecuteAssignment(ws);
  const StatementRow& row = RowOf(keyword);
  const std::string_view arguments = std::string_view(ws.CommandLine).substr(WordLength(row) + 1);
  return row.run(StatementCall{ws, fs, glyphs, keyword, arguments});
}

}  // namespace

// A line that starts with a blank, or whose keyword runs on into anything but
// a blank (RC, or RCX=5), has no keyword and is an assignment.
Keyword RecogniseKeyword(const std::string& line) {
  for (const StatementRow& row : StatementRows()) {
    const size_t length = WordLength(row);
    if (line.size() > length && line[length] == ' ' && line.compare(0, length, row.word) == 0) {
      return row.keyword;
    }
  }
  return Keyword::None;
}

Outcome ExecuteStatement(Workspace& ws, FileSystem& fs, GlyphSource glyphs) {
  Outcome out = Dispatch(ws, fs, glyphs);
  if (TargetIsPalette(ws)) out.upload_palette = true;
  return out;
}

const char* ParseStatusMessage(ParseStatus status) {
  switch (status) {
    case ParseStatus::SyntaxError:
      return "Syntax Error!";
    case ParseStatus::Overflow:
      return "Overflow!";
    case ParseStatus::UnknownTable:
      return "Unknown Array!...";
    case ParseStatus::FileNameTooLong:
      return "Filename too long!";
    default:
      return "Error!";
  }
}

Outcome ChangedTarget(const Workspace& ws, bool changed) {
  Outcome out;
  if (changed) out.changed.Add(static_cast<TableId>(ws.Descriptors[0].table));
  return out;
}

Outcome Refused(ParseStatus status) {
  Outcome out;
  out.Message(ParseStatusMessage(status));
  return out;
}

}  // namespace tovik
