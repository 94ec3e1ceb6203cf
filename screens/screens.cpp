// STUB: replaced by the screens' owner.
#include "screens/screens.h"
namespace tovik {
Next EnterColourMapGrid(Session&) { return Next::GridPoll; }
// Stores itself in s.resume before returning Next::Idle, so the session names this poll as the
// place to go on from.
Next GridPoll(Session& s) { s.resume = Next::GridPoll; return Next::Idle; }
Next EnterBitmapPreview(Session&) { return Next::PreviewPoll; }
Next PreviewPoll(Session& s) { s.resume = Next::PreviewPoll; return Next::Idle; }
void ReferenceViewer(Session&) {}
void FileInfoScreen(Session&) {}
}  // namespace tovik
