#include "lang/statements.h"

#include <string>

#include "editor/main_loop.h"
#include "editor/messages.h"
#include "formats/formats.h"
#include "lang/commands.h"
#include "lang/parse.h"

namespace tovik {

namespace {

// A statement shorter than this, blanks at its ends not counted, is "What?"
// whatever it says: the rule comes before the keywords.
constexpr size_t kShortestStatement = 6;

enum Keyword : int {
  kNoKeyword = 0,
  kRc = 1,
  kRb = 2,
  kBl = 3,
  kSort = 4,
  kMc = 5,
  kSave = 6,
  kLoad = 7,
  kAnd = 8,
  kOr = 9,
  kInc = 10,
  kDec = 11,
  kColor = 12,
  kRd = 13,
};

}  // namespace

// A line that starts with a blank, or whose keyword runs on into anything but
// a blank (RC, or RCX=5), has no keyword and is an assignment.
int RecogniseKeyword(const std::string& line) {
  for (int k = 1; k <= kCommandKeywordCount; ++k) {
    const std::string word = std::string(CommandKeywords[k]) + " ";
    if (line.compare(0, word.size(), word) == 0) return k;
  }
  return kNoKeyword;
}

Next ExecuteStatement(Session& s) {
  if (TrimBlanks(s.ws.CommandLine).size() < kShortestStatement) {
    ShowMessage(s, "What?");
    return FinishStatement(s);
  }
  const int keyword = RecogniseKeyword(s.ws.CommandLine);
  switch (keyword) {
    case kRc:
    case kRb:
    case kBl:
    case kSort:
    case kAnd:
    case kOr:
    case kInc:
    case kDec:
      return ExecuteRangeCommand(s, keyword);
    case kColor:
      return ExecuteColor(s);
    case kMc:
      return ExecuteMc(s);
    case kRd:
      return ExecuteRd(s);
    case kSave:
    case kLoad:
      return ExecuteSaveLoad(s, keyword);
    default:
      return ExecuteAssignment(s);
  }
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

Next ReportParseStatus(Session& s, ParseStatus status) {
  ShowMessage(s, ParseStatusMessage(status));
  return FinishStatement(s);
}

}  // namespace tovik
