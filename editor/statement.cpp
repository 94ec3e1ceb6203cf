// The editor's side of a statement: running it and showing its outcome.
#include "editor/drawing.h"
#include "editor/main_loop.h"

namespace tovik {

Next FinishStatement(Session& s) {
  if (!s.ws.CommandLine.empty()) s.ws.CommandLine.pop_back();
  if (s.ws.Descriptors[0].table == static_cast<int16_t>(TableId::Pal)) UploadPalette(s);
  return Next::MainLoopReentry;
}

}  // namespace tovik
