/*
 * Checks the options table from several sides: how ParseOptions stores and refuses argument lists,
 * how script text becomes statements, and whether --help and README.md agree with the table. The
 * parser tests pass a short list through Parse and look at the Options or at the start of the
 * error text. The README test reads the file under TOVIK_SOURCE_DIR when it runs, so the source
 * tree must still be there.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "app/script.h"

namespace tovik {
namespace {

std::optional<Options> Parse(std::vector<std::string> args, std::string* error) {
  return ParseOptions(args, error);
}

// The script s.txt need not exist: parsing only records its name.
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

// "--full" begins only fullscreen, so it is taken as that option; --screenshot is there because
// --screen is refused without it.
TEST(Options, TakesValuesAfterAnEqualsSignAndShortenedLongNames) {
  std::string error;
  auto o = Parse({"--scale=4", "--screenshot=a.png", "--screen", "grid", "--full"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scale, 4);
  EXPECT_EQ(*o->screenshot, "a.png");
  EXPECT_EQ(o->screen, "grid");  // exact, although it also begins --screenshot
  EXPECT_TRUE(o->fullscreen);
}

TEST(Options, NamesAfterTwoDashesAreNamesHoweverTheyBegin) {
  std::string error;
  auto o = Parse({"a.pal", "--scale", "2", "--", "-odd.pal", "--help", "b.cmp"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->names, (std::vector<std::string>{"a.pal", "-odd.pal", "--help", "b.cmp"}));
  EXPECT_FALSE(o->help);
  EXPECT_EQ(o->scale, 2);
}

// "-" alone is a name, and "-5" belongs to the -e before it rather than being read as an option.
TEST(Options, NamesAndOptionsMayComeInAnyOrder) {
  std::string error;
  auto o = Parse({"x.pal", "-e", "-5", "y.cmp", "-h", "-"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->names, (std::vector<std::string>{"x.pal", "y.cmp", "-"}));
  ASSERT_EQ(o->batch.size(), 1u);
  EXPECT_EQ(o->batch[0].value, "-5");  // a value may begin with a minus
  EXPECT_TRUE(o->help);
}

TEST(Options, RecoverTakesAFolderNumberAndADestinationAsNames) {
  std::string error;
  auto o = Parse({"--recover", "1", "/tmp/out"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->recover);
  EXPECT_EQ(o->recover_args, (std::vector<std::string>{"1", "/tmp/out"}));
  EXPECT_TRUE(o->names.empty());
}

// Every list must fail with an error that begins with `says`; comparing only the start lets an
// entry quote part of a long message. The "--sc" entry expects its matches in table order, so
// moving rows changes it.
TEST(Options, RefusesMisusedOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case bad[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-e"}, "option -e needs a value"},
      {{"--scale"}, "option --scale needs a value"},
      {{"--help=yes"}, "option --help takes no value"},
      {{"--sc", "2"}, "option '--sc' is ambiguous (--screenshot, --scale, --screen)"},
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
      {{"--scale=x"}, "--scale takes a whole number from 1 to 8, not 'x'"},
      {{"--screen", "grid"}, "--screen needs --screenshot"},
      {{"--screenshot", "a.png", "--screen", "nowhere"}, "--screen takes main, grid, preview"},
      {{"--light", "5"}, "--light needs --screenshot"},
      {{"--screenshot", "a.png", "--screen", "preview", "--light", "33"}, "--light takes"},
      {{"--recover", "1"}, "--recover takes no value, or a folder number"},
  };
  for (const Case& c : bad) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, &error)) << c.args[0];
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.args[0] << ": " << error;
  }
}

TEST(Options, EveryEntryIsReachableByTheNamesItShows) {
  for (const OptionInfo& o : OptionTable()) {
    if (o.id == OptionId::Names) continue;
    const std::string shown = ShownNames(o);
    const std::string name =
        o.long_name != nullptr ? std::string("--") + o.long_name : std::string("-") + o.short_name;
    EXPECT_NE(shown.find(name), std::string::npos) << shown;
    std::vector<std::string> args = {name};
    // "1" suits every option with a value but --screen: it will do as a statement, as a file name
    // and as a number in all the ranges. A new option that refuses "1" needs its own value here.
    if (o.takes_value) args.push_back(o.id == OptionId::Screen ? "main" : "1");
    if (o.id == OptionId::Screen || o.id == OptionId::Light) {
      // --screen and --light are refused on their own. For --screen the second value replaces
      // "main", as a repeated option does.
      args.insert(args.end(), {"--screenshot", "a.png", "--screen", "preview"});
    }
    std::string error;
    EXPECT_TRUE(Parse(args, &error)) << shown << ": " << error;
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
  // The tab lies 990 characters past the kept start, so it can show only in the refusal, not in
  // the text.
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
      // end[1] is zero only for the ending "\r", after which no third statement follows.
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
  // The last line end is left out of the comparison. A README that cannot be read gives an empty
  // text and fails here too.
  EXPECT_NE(readme.str().find(help.substr(0, help.size() - 1)), std::string::npos)
      << "README.md's option list differs from --help; paste the output of tovik --help";
  for (const OptionInfo& o : OptionTable()) {
    EXPECT_LE(std::max<size_t>(ShownNames(o).size() + 4, 34) + std::string(o.help).size(), 80u)
        << ShownNames(o);
  }
}

TEST(Options, HelpStartsEveryDescriptionInOneColumn) {
  std::istringstream help(HelpText());
  std::set<size_t> columns;
  size_t options = 0;
  for (std::string line; std::getline(help, line);) {
    // Only the option rows begin with two blanks; the usage lines and the notes start at the
    // margin.
    if (line.rfind("  ", 0) != 0) continue;
    // An option line: its names, two blanks or more, its description.
    const size_t gap = line.find("  ", 2);
    ASSERT_NE(gap, std::string::npos) << line;
    // The names hold no two blanks in a row, so the first pair after the indent ends them; the set
    // collects where each description begins.
    columns.insert(line.find_first_not_of(' ', gap));
    EXPECT_LE(line.size(), 80u) << line;
    ++options;
  }
  EXPECT_EQ(options, OptionTable().size());
  EXPECT_EQ(columns.size(), 1u) << "the descriptions of --help start in different columns";
}

}  // namespace
}  // namespace tovik
