/*
 * Maps each step to the function that runs it and loops on the step that function returns, so one
 * screen hands over to the next by return value instead of a nested call.
 */
#include "editor/dispatch.h"

#include "editor/main_screen.h"
#include "editor/messages.h"
#include "editor/screens/screens.h"

namespace tovik {

Next RunStep(Session& s, Next step) {
  switch (step) {
    case Next::MainLoopFullEntry:
      return MainLoopFullEntry(s);
    case Next::MainLoopReentry:
      return MainLoopReentry(s);
    case Next::StatusRefresh:
      return StatusRefresh(s);
    case Next::MainPoll:
      return MainPoll(s);
    case Next::ColourMapGrid:
      return EnterColourMapGrid(s);
    case Next::GridPoll:
      return GridPoll(s);
    case Next::BitmapPreview:
      return EnterBitmapPreview(s);
    case Next::PreviewPoll:
      return PreviewPoll(s);
    case Next::KeyWait:
      return KeyWaitStep(s);
    case Next::Idle:
      return RunStep(s, s.resume);
    case Next::Exit:
      return Next::Exit;
  }
  return Next::Exit;
}

Next RunUntilIdle(Session& s, Next start) {
  // RunSteps stops at once on Idle, so the stored step has to replace it before the loop starts.
  Next step = start == Next::Idle ? s.resume : start;
  return RunSteps(s, step);
}

Next RunSteps(Session& s, Next step) {
  while (step != Next::Idle && step != Next::Exit) step = RunStep(s, step);
  return step;
}

Next EntryOf(Session& s, Next step) {
  switch (step) {
    case Next::ColourMapGrid:
    case Next::GridPoll:
      // The screen is already blank when the caller gets the step back.
      s.display().ClearScreen();
      return Next::ColourMapGrid;
    case Next::BitmapPreview:
    case Next::PreviewPoll:
      return Next::BitmapPreview;
    case Next::Idle:
      // A resume of GridPoll gives ColourMapGrid; resume must not itself be Idle, or this would
      // recurse without end.
      return EntryOf(s, s.resume);
    case Next::Exit:
      return Next::Exit;
    default:
      return Next::MainLoopFullEntry;
  }
}

}  // namespace tovik
