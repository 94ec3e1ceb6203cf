// The pixels of a straight line, for whatever walks one: the display drawing
// a line, a paint stroke filling in between two pointer positions.
#pragma once

#include <cstdlib>

namespace tovik {

// Bresenham's walk over the pixels of the line from (x0, y0) to (x1, y1),
// both ends included, in order from the first. `visit(x, y)` returns false
// to stop the walk there.
template <class Visit>
void WalkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (!visit(x0, y0)) return;
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace tovik
