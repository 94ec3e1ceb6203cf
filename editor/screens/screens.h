// The screens that the main screen's hot keys open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/session.h"
#include "files/outcome.h"

namespace tovik {

// The colour-map grid: entering draws it, the poll handles one change.
Next EnterColourMapGrid(Session& s);
Next GridPoll(Session& s);

// The bitmap preview: entering clears and draws it.
Next EnterBitmapPreview(Session& s);
Next PreviewPoll(Session& s);

// The reference text (F1) and the file information (F7). Each shows its
// screen and waits; when it is over, `then` gives the step after it (the
// caller draws its own screen again).
Next ReferenceViewer(Session& s, Then then);
Next FileInfoScreen(Session& s, Then then);

// Lines on the 80 x 25 text screen, 23 at a time as the reference text is
// shown: a key after each page of 23 and one after the last line, then back
// to the graphics mode with the workspace palette, then `then`. Esc at any
// of these waits returns at once.
Next ShowPagedText(Session& s, std::vector<std::string> lines, Then then);
// A statement's listing (CHECK's report): paged, any key for the next page,
// Esc back to the caller.
Next ListingViewer(Session& s, const Listing& listing, Then then);

// Where F1 finds "tovik.ref": the current folder first, then where the
// program is installed; empty when it is in neither place.
std::string FindReferenceFile(Session& s);
// The lines of a reference text without their endings. A line feed, a
// carriage return with a line feed, and a lone carriage return each end a
// line; a last line without an ending still counts.
std::vector<std::string> ReferenceLines(std::string_view text);

// A file name as the information screen shows it: a name longer than 33
// characters becomes its head, "\..\" and its tail, exactly 33 characters.
std::string ShortenedFileName(const std::string& name);

}  // namespace tovik
