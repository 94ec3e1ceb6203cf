#include "app/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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
