#include "app/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/script.h"

namespace tovik {
namespace {

std::optional<Options> Parse(std::vector<std::string> args, std::string* error) {
  return ParseOptions(args, error);
}

TEST(Options, KeepsBatchStatementsInTheOrderGiven) {
  std::string error;
  auto o = Parse({"x.pal", "-e", "L0[0]=1", "-f", "s.txt", "-e", "L0[1]=2"}, &error);
  ASSERT_TRUE(o) << error;
  ASSERT_EQ(o->batch.size(), 3u);
  EXPECT_FALSE(o->batch[0].is_script);
  EXPECT_TRUE(o->batch[1].is_script);
  EXPECT_EQ(o->batch[2].value, "L0[1]=2");
  EXPECT_EQ(o->names, std::vector<std::string>{"x.pal"});
}

TEST(Options, RefusesMisusedOptions) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},          {"-e"},
      {"--scale", "0"},     {"--scale", "x"},
      {"--screen", "grid"}, {"--screenshot", "a.png", "--screen", "nowhere"},
      {"--light", "5"},     {"--screenshot", "a.png", "--screen", "preview", "--light", "33"},
      {"--recover", "1"}};
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(Parse(args, &error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(Options, ScriptSkipsBlankAndCommentLinesAndDropsCarriageReturns) {
  const auto lines = ScriptStatements("L0[0]=1\r\n\n   \n  # note\nL0[1]=2", "s.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "L0[0]=1");
  EXPECT_EQ(lines[0].line, 1);
  EXPECT_EQ(lines[1].text, "L0[1]=2");
  EXPECT_EQ(lines[1].line, 5);
}

TEST(Options, ScriptLinesTooLongToKeepAreRefusedAsAnyLineTooLong) {
  // A line is counted to its end however long it is, but only its start is
  // kept; its refusal says what it would say of the whole line.
  const size_t n = kScriptLineKept + 1000;
  struct Case {
    const char* name;
    std::string line;
    std::string refusal;
  };
  std::string late_tab(n, 'A');
  late_tab[n - 10] = '\t';
  const Case cases[] = {
      {"only letters", std::string(n, 'A'),
       "refused: " + std::to_string(n) + " characters, but the command line holds at most 77"},
      {"a tab past what is kept", late_tab,
       "refused: character code 9 cannot be typed on the command line (only codes 32 to 122)"},
  };
  for (const Case& c : cases) {
    // The line ends with a line end, with a carriage return before it, or
    // with the script.
    for (const char* end : {"\nL0[1]=2\n", "\r\nL0[1]=2", "\r"}) {
      const auto lines = ScriptStatements("L0[0]=1\n" + c.line + end, "s.txt");
      ASSERT_EQ(lines.size(), end[1] ? 3u : 2u) << c.name;
      EXPECT_EQ(lines[1].text, c.line.substr(0, kScriptLineKept)) << c.name;
      EXPECT_EQ(lines[1].refusal, c.refusal) << c.name;
      EXPECT_EQ(lines[1].line, 2) << c.name;
      EXPECT_EQ(lines[0].refusal, "") << c.name;
    }
  }
  // A line that is kept whole is refused by RefuseStatement, with the same
  // words.
  EXPECT_EQ(RefuseStatement(std::string(78, 'A')), Refusal(-1, 78));
  const auto comment = ScriptStatements("   #" + std::string(n, 'x') + "\n", "s.txt");
  EXPECT_TRUE(comment.empty()) << "a long comment is a comment";
}

TEST(Options, ScriptCarriageReturnsCountOnlyBeforeOtherCharacters) {
  const auto lines = ScriptStatements("A\rB\r\n\r\n \t\r\nC\r", "s.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "A\rB");
  EXPECT_EQ(lines[1].text, "C");
  EXPECT_EQ(lines[1].line, 4);
}

TEST(Options, RefusesStatementsThatCannotBeTyped) {
  EXPECT_EQ(RefuseStatement("PAL[0][0]=1"), "");
  EXPECT_EQ(RefuseStatement(std::string(77, 'A')), "");
  EXPECT_NE(RefuseStatement(std::string(78, 'A')), "");
  EXPECT_NE(RefuseStatement("L0[0]={"), "");  // 123 is past the typed range
  EXPECT_NE(RefuseStatement("L0[0]=\t1"), "");
}

TEST(Options, ReadmeListsTheOptionsOfHelp) {
  std::ifstream in(std::string(TOVIK_SOURCE_DIR) + "/README.md");
  std::stringstream readme;
  readme << in.rdbuf();
  const std::string help = HelpText();
  EXPECT_NE(readme.str().find(help.substr(0, help.size() - 1)), std::string::npos)
      << "README.md's option list differs from --help; paste the output of tovik --help";
  for (const OptionInfo& o : OptionTable()) {
    EXPECT_LE(std::string(o.names).size() + std::string(o.help).size() + 4, 80u) << o.names;
  }
}

}  // namespace
}  // namespace tovik
