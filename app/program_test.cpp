// The batch statements: -e and -f in their order, scripts read through the
// file layer a piece at a time, whose faults reach the user as a refusal
// before anything runs.
#include <gtest/gtest.h>

#include <cerrno>

#include "app/options.h"
#include "app/script.h"
#include "files/faulty_file_system.h"

namespace tovik {
namespace {

// The bool marks a value as the path of a script; with false the value is itself the statement.
std::vector<Options::Batch> Batch(std::initializer_list<std::pair<bool, const char*>> items) {
  std::vector<Options::Batch> batch;
  for (const auto& [is_script, value] : items) batch.push_back({is_script, value});
  return batch;
}

// Drains the statements until Next returns false. That happens at the end and also when a read
// fails, so a caller looks at `problem` to tell the two apart.
std::vector<BatchStatement> All(BatchStatements& statements, std::string* problem) {
  std::vector<BatchStatement> got;
  BatchStatement st;
  while (statements.Next(&st, problem)) got.push_back(st);
  return got;
}

TEST(BatchStatements, KeepTheOrderOfStatementsAndScriptLines) {
  auto fs = MakeMemoryFileSystem();
  ASSERT_EQ(WriteWholeFile(*fs, "/a.txt", "L0[0]=1\n# a note\n\nL0[1]=2\r\n"), 0);
  BatchStatements statements(*fs, Batch({{false, "PAL[0][0]=5"}, {true, "/a.txt"}, {false, "X"}}));
  std::string problem;
  ASSERT_TRUE(statements.Open(&problem)) << problem;
  const std::vector<BatchStatement> got = All(statements, &problem);
  EXPECT_EQ(problem, "");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].origin, "statement");
  EXPECT_EQ(got[1].text, "L0[0]=1");
  EXPECT_EQ(got[2].text, "L0[1]=2");
  EXPECT_EQ(got[2].line, 4);
  EXPECT_EQ(got[2].origin, "/a.txt");
  EXPECT_EQ(got[3].text, "X");
}

TEST(BatchStatements, AScriptThatCannotBeReadIsNamedBeforeAnythingRuns) {
  auto memory = MakeMemoryFileSystem();
  ASSERT_EQ(WriteWholeFile(*memory, "/ok.txt", "L0[0]=1\n"), 0);
  ASSERT_EQ(WriteWholeFile(*memory, "/bad.txt", "L0[0]=1\n"), 0);
  ASSERT_EQ(memory->MakeDir("/folder"), 0);
  struct Case {
    const char* name;
    const char* script;
    const char* why;
  };
  for (const Case c : {Case{"missing", "/none.txt", "it does not exist"},
                       Case{"a folder", "/folder", "it is a folder"},
                       Case{"a read that fails", "/bad.txt", "failure code 57"}}) {
    // Wrapped afresh for each case, so that no fault or open script carries over from the case
    // before.
    FaultyFileSystem fs(*memory);
    // The fault is tied to bad.txt: /ok.txt, first in each batch, still reads, and the message has
    // to name the second script.
    fs.FailAlways(FsCall::Read, EIO, "bad.txt");
    BatchStatements statements(fs, Batch({{true, "/ok.txt"}, {true, c.script}}));
    std::string problem;
    EXPECT_FALSE(statements.Open(&problem)) << c.name;
    EXPECT_EQ(problem, std::string("cannot read the script ") + c.script + ": " + c.why) << c.name;
  }
}

TEST(BatchStatements, AScriptIsReadAPieceAtATimeAsItsStatementsAreNeeded) {
  // A script of many pieces: one piece is read before the first statement
  // is handed out, and the rest as the statements run, so a script of any
  // length needs the memory of a piece.
  std::string script;
  int lines = 0;
  // The lines are 8 to 10 bytes long, so pieces do not end where lines do. The first piece ends
  // after `L0[194`, and the count below comes out right only if the splitter carries that part
  // over to the next piece.
  while (script.size() < 5 * (size_t{1} << 16))
    script += "L0[" + std::to_string(lines++ % 256) + "]=1\n";
  auto memory = MakeMemoryFileSystem();
  ASSERT_EQ(WriteWholeFile(*memory, "/long.txt", script), 0);
  FaultyFileSystem fs(*memory);
  BatchStatements statements(fs, Batch({{true, "/long.txt"}}));
  std::string problem;
  ASSERT_TRUE(statements.Open(&problem));
  EXPECT_EQ(fs.Calls(FsCall::Read), 1);
  BatchStatement st;
  ASSERT_TRUE(statements.Next(&st, &problem));
  EXPECT_EQ(fs.Calls(FsCall::Read), 1);
  int n = 1;
  while (statements.Next(&st, &problem)) ++n;
  EXPECT_EQ(n, lines);
  // Next leaves `st` alone when it returns false, so it still holds the last statement.
  EXPECT_EQ(st.line, lines);
  EXPECT_GE(fs.Calls(FsCall::Read), 5);
}

TEST(BatchStatements, AReadThatFailsHalfWayStopsThereAndSaysSo) {
  std::string script;
  while (script.size() < 3 * (size_t{1} << 16)) script += "L0[0]=1\n";
  auto memory = MakeMemoryFileSystem();
  ASSERT_EQ(WriteWholeFile(*memory, "/long.txt", script), 0);
  FaultyFileSystem fs(*memory);
  // Each line is 8 bytes, so the first piece holds 65536 / 8 = 8192 whole statements. Open reads
  // that piece; the second read fails once those statements are handed out, and the -e statement
  // behind the script is not reached.
  fs.FailCall(FsCall::Read, 2, EIO);
  BatchStatements statements(fs, Batch({{true, "/long.txt"}, {false, "AFTER"}}));
  std::string problem;
  ASSERT_TRUE(statements.Open(&problem));
  const std::vector<BatchStatement> got = All(statements, &problem);
  EXPECT_EQ(problem, "cannot read the script /long.txt: failure code 57");
  EXPECT_FALSE(got.empty());
  EXPECT_NE(got.back().text, "AFTER");
}

}  // namespace
}  // namespace tovik
