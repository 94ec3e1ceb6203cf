#include "tests/e2e/x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace tovik::e2e {

namespace {

// A window that goes away between two requests must fail the request, not
// the test program: Xlib's own handler would exit.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

int LowestBit(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

VirtualScreen::VirtualScreen() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "no pipe for Xvfb's display number";
    return;
  }
  SpawnOptions o;
  o.args = {
      "Xvfb",      "-displayfd", std::to_string(fds[1]),
      "-screen",   "0",          std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
      "-nolisten", "tcp",        "-noreset"};
  o.pass_fd = fds[1];
  server_ = ChildProcess(o);
  close(fds[1]);

  // Xvfb writes the number it took once it listens.
  std::string number;
  const auto start = std::chrono::steady_clock::now();
  while (SecondsSince(start) < 15.0) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[32];
      const ssize_t n = read(fds[0], buf, sizeof(buf));
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
      if (number.find('\n') != std::string::npos) break;
    }
    if (!server_.Running()) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    error_ = "Xvfb did not start (is the xvfb package installed?)";
    server_.Stop();
    return;
  }
  name_ = ":" + number;
  XSetErrorHandler(IgnoreXError);
  connection_ = XOpenDisplay(name_.c_str());
  if (connection_ == nullptr) {
    error_ = "cannot connect to Xvfb on " + name_;
    server_.Stop();
  }
}

VirtualScreen::~VirtualScreen() {
  if (connection_ != nullptr) XCloseDisplay(connection_);
  server_.Stop();
}

std::optional<WindowId> VirtualScreen::FindWindow(const std::string& title, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  do {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<WindowId> found;
    if (XQueryTree(connection_, DefaultRootWindow(connection_), &root, &parent, &children,
                   &count) != 0) {
      for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a{};
        if (XFetchName(connection_, children[i], &name) != 0 && name != nullptr) {
          if (title == name && XGetWindowAttributes(connection_, children[i], &a) != 0 &&
              a.map_state == IsViewable) {
            found = children[i];
          }
          XFree(name);
        }
      }
      if (children != nullptr) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (SecondsSince(start) < seconds);
  return std::nullopt;
}

bool VirtualScreen::WindowExists(WindowId window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(connection_, window, &a) != 0;
}

void VirtualScreen::WindowSize(WindowId window, int* width, int* height) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(connection_, window, &a) == 0) {
    *width = *height = 0;
    return;
  }
  *width = a.width;
  *height = a.height;
}

Picture VirtualScreen::Capture(WindowId window) {
  Picture p;
  int w = 0;
  int h = 0;
  WindowSize(window, &w, &h);
  if (w <= 0 || h <= 0) return p;
  XImage* image = XGetImage(connection_, window, 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (image == nullptr) return p;
  p.width = w;
  p.height = h;
  p.pixels.resize(static_cast<size_t>(w) * h);
  const int rs = LowestBit(image->red_mask);
  const int gs = LowestBit(image->green_mask);
  const int bs = LowestBit(image->blue_mask);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned long v = XGetPixel(image, x, y);
      const auto r = static_cast<uint32_t>((v & image->red_mask) >> rs);
      const auto g = static_cast<uint32_t>((v & image->green_mask) >> gs);
      const auto b = static_cast<uint32_t>((v & image->blue_mask) >> bs);
      p.pixels[static_cast<size_t>(y) * w + x] = (r << 16) | (g << 8) | b;
    }
  }
  XDestroyImage(image);
  return p;
}

bool VirtualScreen::RequestClose(WindowId window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(connection_, window, False, NoEventMask, &e) != 0;
  XSync(connection_, False);
  return sent;
}

bool VirtualScreen::KillClient(WindowId window) {
  const bool sent = XKillClient(connection_, window) != 0;
  XSync(connection_, False);
  return sent;
}

void VirtualScreen::End() {
  if (connection_ != nullptr) XCloseDisplay(connection_);
  connection_ = nullptr;
  server_.Stop();
}

bool VirtualScreen::Xdotool(const std::vector<std::string>& args, std::string* error) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  const RunResult r = RunProgram(command, {"DISPLAY=" + name_}, 10.0);
  if (r.status == 0) return true;
  *error = "xdotool";
  for (const std::string& a : args) *error += " " + a;
  *error += " failed (status " + std::to_string(r.status) + "): " + r.err;
  return false;
}

}  // namespace tovik::e2e
