// STUB
#include "core/drawing.h"
namespace tovik {
// These draw nothing, so a caller leaves the display as it was.
void DrawTables(Session&, Layout) {}
void ShowHoverSwatch(Session&, int) {}
void UploadPalette(Session&) {}
void PickTextColour(Session&) {}
}  // namespace tovik
