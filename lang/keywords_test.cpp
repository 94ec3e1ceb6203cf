// The table of statements, walked row by row: numbering, words, summaries,
// recognition and dispatch. A keyword added to the table without a sample
// here fails DispatchRunsEachRowsHandlerOnTheTextAfterItsWord.
#include "lang/keywords.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "files/file_system.h"
#include "lang/commands_test_support.h"
#include "lang/statements.h"

namespace tovik {
namespace {

TEST(KeywordTable, RowKMinusOneIsKeywordKWithAWordAndAOneLineSummaryOfItsForm) {
  ASSERT_EQ(StatementRows().size(), static_cast<size_t>(kKeywordCount));
  std::set<std::string> words;
  int k = 1;
  for (const StatementRow& row : StatementRows()) {
    SCOPED_TRACE(row.word);
    EXPECT_EQ(static_cast<int>(row.keyword), k++);
    // Addresses are compared, so RowOf must return the table's own element and not an equal copy.
    EXPECT_EQ(&RowOf(row.keyword), &row);
    const std::string word = row.word;
    ASSERT_FALSE(word.empty());
    for (const char c : word) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c))) << word;
    // insert reports false when the word is already in the set. Two rows with one word would leave
    // the later one unreachable, since the first match wins.
    EXPECT_TRUE(words.insert(word).second) << "a word twice";
    EXPECT_NE(row.run, nullptr);
    // The summary starts with the statement's form, as an index lists it.
    const std::string summary = row.summary;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(summary.rfind(word + " ", 0), 0u) << summary;
    // More than the word and its blank must be there.
    EXPECT_GT(summary.size(), word.size() + 1);
    EXPECT_EQ(summary.find('\n'), std::string::npos) << summary;
    EXPECT_LT(summary.size(), 80u) << summary;
  }
}

// The blank is part of the match: a longer word, a comma, the end of the line or a blank in front
// each give None. The X case also relies on no keyword being another one with X added.
TEST(KeywordTable, EveryWordIsRecognisedAsItsRowOnlyWhenOneBlankFollowsIt) {
  for (const StatementRow& row : StatementRows()) {
    const std::string word = row.word;
    EXPECT_EQ(RecogniseKeyword(word + " "), row.keyword) << word;
    EXPECT_EQ(RecogniseKeyword(word + " L0[0],1 "), row.keyword) << word;
    EXPECT_EQ(RecogniseKeyword(word + "X 1,2 "), Keyword::None) << word;
    EXPECT_EQ(RecogniseKeyword(word + ",1 "), Keyword::None) << word;
    EXPECT_EQ(RecogniseKeyword(word), Keyword::None) << word;
    EXPECT_EQ(RecogniseKeyword(" " + word + " 1,2 "), Keyword::None) << word;
  }
}

// For each keyword, arguments on which its statement does something to see:
// a table changed, a file written, a listing or a message.
struct Sample {
  Keyword keyword;
  // The text after the word and its one blank; the dispatch test puts those two in front itself.
  const char* arguments;
};
// SAVE and EXPORT write to /OUT.PAL and /OUT.GPL because the dispatch test reads back just these
// two paths. A sample that writes elsewhere needs its path added there.
constexpr Sample kSamples[] = {
    {Keyword::Rc, "L0[0-255],5,9 "},
    {Keyword::Rb, "L0[0-255],5,9 "},
    {Keyword::Bl, "L0[0-15],3 "},
    {Keyword::Sort, "L0[0-9],0 "},
    {Keyword::Mc, "L3,0-63,0-20,0-63 "},
    {Keyword::Save, "PAL,/OUT.PAL "},
    {Keyword::Load, "CMP,/NONE.CMP "},
    {Keyword::And, "L0[0-255],240 "},
    {Keyword::Or, "L2[0-255],32 "},
    {Keyword::Inc, "L0[0-255],2 "},
    {Keyword::Dec, "L1[0-255],2 "},
    {Keyword::Color, "AUTO "},
    {Keyword::Rd, "40,200,16 "},
    {Keyword::Export, "PAL,/OUT.GPL "},
    {Keyword::Import, "PAL,/NONE.GPL "},
    {Keyword::Remap, "CMP,/NONE.PAL "},
    {Keyword::Fade, "CMP[0-31][0-255],0,0,0 "},
    {Keyword::Adjust, "PAL[0-255],HUE,30 "},
    {Keyword::Tint, "PAL[0-255],63,0,0,50 "},
    {Keyword::Check, "CMP "},
    {Keyword::Move, "PAL[0-9],100 "},
    {Keyword::Swap, "PAL[0-9],PAL[100-109] "},
    {Keyword::Order, "PAL[0-255],LIGHTNESS "},
    {Keyword::Ramp, "PAL[0-255],OKLCH "},
};

const char* SampleOf(Keyword k) {
  for (const Sample& s : kSamples) {
    if (s.keyword == k) return s.arguments;
  }
  // Null marks a keyword without a sample, which the dispatch test turns into a failure.
  return nullptr;
}

// One run of one line, with its own workspace and its own file system in memory, so that two runs
// of the same line cannot see each other's changes.
struct StatementRun {
  Workspace ws;
  std::unique_ptr<FileSystem> fs = MakeMemoryFileSystem();
  Outcome out;

  // The pattern goes in first and the line after it, so the line stands whatever the pattern sets.
  explicit StatementRun(const std::string& line) {
    test::CommandPattern(ws);
    ws.CommandLine = line;
  }
  // The read's result is ignored: a file that yields nothing comes back as an empty string, which
  // the dispatch test takes as nothing written. The limit is 1 << 20, or 1048576 bytes.
  std::string File(const std::string& path) const {
    std::string data;
    ReadFileUpTo(*fs, path, 1 << 20, &data);
    return data;
  }
};

// Each line runs twice from the same start, once through ExecuteStatement and once by calling the
// row's handler directly. Equal results show that dispatch chose that row and cut the arguments in
// the right place.
TEST(KeywordTable, DispatchRunsEachRowsHandlerOnTheTextAfterItsWord) {
  for (const StatementRow& row : StatementRows()) {
    SCOPED_TRACE(row.word);
    const char* arguments = SampleOf(row.keyword);
    // This has to end the test, since a std::string cannot be built from the null pointer below.
    ASSERT_NE(arguments, nullptr) << "no sample for a row";
    const std::string line = std::string(row.word) + " " + arguments;

    StatementRun dispatched(line);
    dispatched.out = ExecuteStatement(dispatched.ws, *dispatched.fs);

    StatementRun direct(line);
    // No glyphs are given, which StatementCall allows.
    direct.out = row.run(StatementCall{direct.ws, *direct.fs, nullptr, row.keyword, arguments});
    // What every statement's end adds.
    if (TargetIsPalette(direct.ws)) direct.out.upload_palette = true;

    const Outcome& a = dispatched.out;
    const Outcome& b = direct.out;
    // Without this check, two runs that both did nothing would compare equal and prove nothing
    // about dispatch.
    EXPECT_TRUE(!a.reports.empty() || a.listing || !a.changed.Empty() || a.text_colour ||
                !dispatched.File("/OUT.PAL").empty() || !dispatched.File("/OUT.GPL").empty())
        << "the sample shows nothing of its statement";
    EXPECT_EQ(a.reports, b.reports);
    EXPECT_EQ(a.listing, b.listing);
    EXPECT_EQ(a.changed, b.changed);
    EXPECT_EQ(a.upload_palette, b.upload_palette);
    EXPECT_EQ(a.text_colour, b.text_colour);
    EXPECT_TRUE(test::TablesOf(dispatched.ws) == test::TablesOf(direct.ws));
    // What a file holds is not compared through Outcome or the tables, so it is compared here; for
    // a statement that writes neither file both sides are empty.
    EXPECT_EQ(dispatched.File("/OUT.PAL"), direct.File("/OUT.PAL"));
    EXPECT_EQ(dispatched.File("/OUT.GPL"), direct.File("/OUT.GPL"));
  }
}

}  // namespace
}  // namespace tovik
