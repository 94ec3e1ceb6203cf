// Collecting the batch statements: -e and -f in their order, scripts read
// through the file layer, whose faults reach the user as a refusal.
#include "app/program.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "app/options.h"
#include "files/faulty_file_system.h"

namespace tovik {
namespace {

Options Batch(std::initializer_list<std::pair<bool, const char*>> items) {
  Options o;
  for (const auto& [is_script, value] : items) o.batch.push_back({is_script, value});
  return o;
}

TEST(CollectStatements, KeepsTheOrderOfStatementsAndScriptLines) {
  auto fs = MakeMemoryFileSystem();
  ASSERT_EQ(WriteWholeFile(*fs, "/a.txt", "L0[0]=1\n# a note\n\nL0[1]=2\r\n"), 0);
  std::vector<BatchStatement> got;
  std::string unreadable;
  ASSERT_TRUE(
      CollectStatements(*fs, Batch({{false, "PAL[0][0]=5"}, {true, "/a.txt"}}), &got, &unreadable));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].origin, "statement");
  EXPECT_EQ(got[1].text, "L0[0]=1");
  EXPECT_EQ(got[2].text, "L0[1]=2");
  EXPECT_EQ(got[2].line, 4);
  EXPECT_EQ(got[2].origin, "/a.txt");
}

TEST(CollectStatements, AScriptThatCannotBeReadIsNamed) {
  auto memory = MakeMemoryFileSystem();
  ASSERT_EQ(WriteWholeFile(*memory, "/ok.txt", "L0[0]=1\n"), 0);
  ASSERT_EQ(WriteWholeFile(*memory, "/bad.txt", "L0[0]=1\n"), 0);
  ASSERT_EQ(memory->MakeDir("/folder"), 0);
  struct Case {
    const char* name;
    const char* script;
  };
  for (const Case c : {Case{"missing", "/none.txt"}, Case{"a folder", "/folder"},
                       Case{"a read that fails", "/bad.txt"}}) {
    FaultyFileSystem fs(*memory);
    fs.FailAlways(FsCall::Read, EIO, "bad.txt");
    std::vector<BatchStatement> got;
    std::string unreadable;
    EXPECT_FALSE(
        CollectStatements(fs, Batch({{true, "/ok.txt"}, {true, c.script}}), &got, &unreadable))
        << c.name;
    EXPECT_EQ(unreadable, c.script) << c.name;
  }
}

}  // namespace
}  // namespace tovik
