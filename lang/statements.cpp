#include "lang/statements.h"

#include <string>

#include "lang/colour_commands.h"
#include "lang/commands.h"
#include "lang/parse.h"

namespace tovik {

namespace {

// A statement shorter than this, blanks at its ends not counted, is "What?"
// whatever it says: the rule comes before the keywords.
constexpr size_t kShortestStatement = 6;

Outcome Dispatch(Workspace& ws, FileSystem& fs, GlyphSource glyphs) {
  if (TrimBlanks(ws.CommandLine).size() < kShortestStatement) {
    Outcome out;
    out.Message("What?");
    return out;
  }
  const Keyword keyword = RecogniseKeyword(ws.CommandLine);
  switch (keyword) {
    case Keyword::Rc:
    case Keyword::Rb:
    case Keyword::Bl:
    case Keyword::Sort:
    case Keyword::And:
    case Keyword::Or:
    case Keyword::Inc:
    case Keyword::Dec:
      return ExecuteRangeCommand(ws, keyword);
    case Keyword::Color:
      return ExecuteColor(ws);
    case Keyword::Mc:
      return ExecuteMc(ws);
    case Keyword::Rd:
      return ExecuteRd(ws);
    case Keyword::Save:
    case Keyword::Load:
      return ExecuteSaveLoad(ws, fs, keyword);
    case Keyword::Export:
      return ExecuteExport(ws, fs, glyphs);
    case Keyword::Import:
      return ExecuteImport(ws, fs);
    case Keyword::Remap:
      return ExecuteRemap(ws, fs);
    case Keyword::Fade:
      return ExecuteFade(ws);
    case Keyword::Adjust:
      return ExecuteAdjust(ws);
    case Keyword::Tint:
      return ExecuteTint(ws);
    case Keyword::Check:
      return ExecuteCheck(ws);
    case Keyword::None:
      break;
  }
  return ExecuteAssignment(ws);
}

}  // namespace

// A line that starts with a blank, or whose keyword runs on into anything but
// a blank (RC, or RCX=5), has no keyword and is an assignment.
Keyword RecogniseKeyword(const std::string& line) {
  for (int k = 1; k <= kKeywordCount; ++k) {
    const std::string word = std::string(CommandKeywords[k]) + " ";
    if (line.compare(0, word.size(), word) == 0) return static_cast<Keyword>(k);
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
