// What a statement's message costs on the main screen: the copy of the
// screen it keeps before it is written and puts back once the screen goes on
// (docs/PERFORMANCE.md, "Passing texts"), beside a statement that says
// nothing. Each statement is typed and committed on the headless editor, as
// a batch run types it; the wait for the message's key ends at once there.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/dispatch.h"
#include "editor/session.h"
#include "files/file_system.h"
#include "model/workspace.h"
#include "platform/headless.h"

namespace {

void TypeAndRun(benchmark::State& state, const std::string& line) {
  tovik::Workspace ws;
  tovik::HeadlessBackend backend;
  auto files = tovik::MakeMemoryFileSystem();
  tovik::Session s(ws, backend.platform(), *files);
  int messages = 0;
  s.on_message = [&messages](const std::string&) { ++messages; };
  tovik::RunUntilIdle(s, tovik::Next::MainLoopFullEntry);
  for (auto _ : state) {
    backend.PushText(line);
    backend.PushKey(tovik::keys::Char(tovik::keys::kEnter));
    tovik::RunUntilIdle(s, tovik::Next::Idle);
  }
  state.counters["messages_per_statement"] =
      static_cast<double>(messages) / static_cast<double>(state.iterations());
}

// "File does Not Exist!": kept, written, waited for, put back.
void StatementWithAMessage(benchmark::State& state) { TypeAndRun(state, "LOAD PAL,NONE.PAL"); }
BENCHMARK(StatementWithAMessage)->Unit(benchmark::kMicrosecond);

// The same length of line, saying nothing.
void StatementSayingNothing(benchmark::State& state) { TypeAndRun(state, "L0[0-255]=0-255  "); }
BENCHMARK(StatementSayingNothing)->Unit(benchmark::kMicrosecond);

// The copy and the putting back alone, over a message's two rows.
void CopyAndPutBack(benchmark::State& state) {
  tovik::Display d;
  d.FillBox(0, 0, 319, 199, 7);
  for (auto _ : state) {
    const tovik::ScreenCopy copy = d.Copy();
    d.MoveTextCursor(22, 20);
    d.PrintText("File does Not Exist!", tovik::TextEnd::LineEnd);
    benchmark::DoNotOptimize(d.PutBack(copy));
  }
}
BENCHMARK(CopyAndPutBack)->Unit(benchmark::kMicrosecond);

}  // namespace
