// Starts a program and measures, on the X server of $DISPLAY, how long its
// window takes to appear (mapped) and to show its picture (the first pixel
// that is not black near the window's centre). Prints
//   mapped_ms=M shown_ms=S pid=P
// and leaves the program running for the caller to measure further and end.
//
// Usage: window_probe TITLE PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The title begins with `title`: the editor's goes on to name its files.
bool HasTitle(Display* d, Window w, const char* title) {
  char* name = nullptr;
  const bool same = XFetchName(d, w, &name) != 0 && name != nullptr &&
                    std::strncmp(name, title, std::strlen(title)) == 0;
  if (name != nullptr) XFree(name);
  return same;
}

// Whether any pixel of a 32 x 32 square at the window's centre is not black.
bool ShowsPicture(Display* d, Window w) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(d, w, &a) == 0 || a.width < 32 || a.height < 32) return false;
  XImage* image = XGetImage(d, w, a.width / 2 - 16, a.height / 2 - 16, 32, 32, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int y = 0; y < 32 && !lit; ++y) {
    for (int x = 0; x < 32 && !lit; ++x) lit = XGetPixel(image, x, y) != 0;
  }
  XDestroyImage(image);
  return lit;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_probe TITLE PROGRAM [ARGS...]\n");
    return 2;
  }
  const char* title = argv[1];
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "window_probe: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXError);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);

  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // The program must not hold the caller's pipe open: a shell that reads
    // this probe's output waits for every writer to close it.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    execvp(argv[2], argv + 2);
    _exit(127);
  }

  Window window = 0;
  double mapped_ms = -1;
  while (window == 0 && MsSince(start) < 10000) {
    if (XPending(d) == 0) {
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 10);
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify && HasTitle(d, e.xmap.window, title)) {
      window = e.xmap.window;
      mapped_ms = MsSince(start);
    }
  }
  if (window == 0) {
    std::fprintf(stderr, "window_probe: no window called %s within 10 s\n", title);
    return 1;
  }
  double shown_ms = -1;
  while (MsSince(start) < 10000) {
    if (ShowsPicture(d, window)) {
      shown_ms = MsSince(start);
      break;
    }
    usleep(200);
  }
  std::printf("mapped_ms=%.1f shown_ms=%.1f pid=%d\n", mapped_ms, shown_ms, static_cast<int>(pid));
  XCloseDisplay(d);
  return shown_ms < 0 ? 1 : 0;
}
