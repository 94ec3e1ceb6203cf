// The screens that the main screen's hot keys open.
#pragma once

#include "core/session.h"

namespace tovik {

// The colour-map grid: entering draws it, the poll handles one change.
Next EnterColourMapGrid(Session& s);
Next GridPoll(Session& s);

// The bitmap preview: entering clears and draws it.
Next EnterBitmapPreview(Session& s);
Next PreviewPoll(Session& s);

// Both return to their caller, which draws its own screen again.
void ReferenceViewer(Session& s);
void FileInfoScreen(Session& s);

}  // namespace tovik
