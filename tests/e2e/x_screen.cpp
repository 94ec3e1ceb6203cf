/*
 * Runs an Xvfb server as a child process and works on its windows through one Xlib connection. The
 * constructor must succeed before anything else is called; FindWindow then yields the id that the
 * window methods take. CaptureRoot, Xdotool and openbox are separate programs that reach the same
 * server through the DISPLAY name. Xlib errors are swallowed, so a request on a vanished window
 * shows up as a zero or null result, which the methods turn into false or something empty. Both
 * End and the destructor stop the window manager, close the connection and then stop the server,
 * in that order.
 */
#include "tests/e2e/x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace tovik::e2e {

namespace {

// A window that goes away between two requests must fail the request, not
// the test program: Xlib's own handler would exit.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The steady clock keeps the deadlines of the waiting loops right when the system time is changed.
double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// For the mask 0xFF00 the loop shifts eight times and returns 8. A zero mask has no set bit and
// would loop forever without the first test; it returns 0.
int LowestBit(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

// Each failure leaves connection_ null, which is what Ok() tests, and puts the reason into error_.
VirtualScreen::VirtualScreen() {
  int fds[2];
  // With O_CLOEXEC other programs started by this process do not inherit the pipe; the write end
  // is handed to Xvfb by name through pass_fd.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "no pipe for Xvfb's display number";
    return;
  }
  SpawnOptions o;
  // With -displayfd the server picks a free display and writes its number to the given descriptor.
  // -noreset keeps it from resetting when its last client leaves, and depth 24 gives the 8 bits
  // per colour that Capture packs.
  o.args = {
      "Xvfb",      "-displayfd", std::to_string(fds[1]),
      "-screen",   "0",          std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
      "-nolisten", "tcp",        "-noreset"};
  o.pass_fd = fds[1];
  server_ = ChildProcess(o);
  // As long as this process held the write end too, read() could not report end of file after Xvfb
  // had died.
  close(fds[1]);

  // Xvfb writes the number it took once it listens.
  std::string number;
  const auto start = std::chrono::steady_clock::now();
  while (SecondsSince(start) < 15.0) {
    pollfd p{fds[0], POLLIN, 0};
    // Waiting in slices of 100 ms lets the loop notice an Xvfb that has exited long before the 15
    // seconds are over.
    if (poll(&p, 1, 100) > 0) {
      char buf[32];
      const ssize_t n = read(fds[0], buf, sizeof(buf));
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
      // The number may come in pieces, so only the newline proves it complete: "9" and then "9\n"
      // make display 99, not 9.
      if (number.find('\n') != std::string::npos) break;
    }
    if (!server_.Running()) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  // Timeout, early exit and read error all end here if no digits arrived.
  if (number.empty()) {
    error_ = "Xvfb did not start (is the xvfb package installed?)";
    server_.Stop();
    return;
  }
  name_ = ":" + number;
  // The handler applies to the whole process, not just to this connection.
  XSetErrorHandler(IgnoreXError);
  connection_ = XOpenDisplay(name_.c_str());
  if (connection_ == nullptr) {
    error_ = "cannot connect to Xvfb on " + name_;
    server_.Stop();
  }
}

VirtualScreen::~VirtualScreen() {
  // The clients go before their server: Xlib ends the process when it finds its connection broken,
  // so ours is closed while Xvfb still runs. After End() connection_ is null and is not closed
  // again.
  window_manager_.Stop();
  if (connection_ != nullptr) XCloseDisplay(connection_);
  server_.Stop();
}

namespace {

// The first viewable window at or below `window` whose title begins with
// `title`.
std::optional<WindowId> FindTitled(Display* connection, Window window, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(connection, window, &name) != 0 && name != nullptr) {
    const bool match = std::string_view(name).starts_with(title);
    XFree(name);
    XWindowAttributes a{};
    // IsViewable requires the window and all its ancestors to be mapped. A window with the right
    // title that is not yet viewable does not end the search; its children are still looked at.
    if (match && XGetWindowAttributes(connection, window, &a) != 0 && a.map_state == IsViewable) {
      return window;
    }
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::optional<WindowId> found;
  // The search goes depth first and stops at the first hit. If the window has gone by now, the
  // query returns 0 and this branch finds nothing.
  if (XQueryTree(connection, window, &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && !found; ++i)
      found = FindTitled(connection, children[i], title);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

std::optional<WindowId> VirtualScreen::FindWindow(const std::string& title, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  // The test comes last, so even with `seconds` at 0 the tree is searched once.
  do {
    if (const std::optional<WindowId> found =
            FindTitled(connection_, DefaultRootWindow(connection_), title)) {
      return found;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (SecondsSince(start) < seconds);
  return std::nullopt;
}

bool VirtualScreen::StartWindowManager(std::string* error) {
  SpawnOptions o;
  o.args = {"openbox", "--sm-disable"};
  o.env = {"DISPLAY=" + name_};
  window_manager_ = ChildProcess(o);
  // A window manager that has taken the screen names its own window on the
  // root window.
  const Atom check = XInternAtom(connection_, "_NET_SUPPORTING_WM_CHECK", False);
  const auto start = std::chrono::steady_clock::now();
  while (SecondsSince(start) < 10.0) {
    if (!window_manager_.Running()) break;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A missing property also returns Success, but with no items, so it is the count of 1 that
    // shows the window manager is in charge.
    const bool managed =
        XGetWindowProperty(connection_, DefaultRootWindow(connection_), check, 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1;
    // Xlib can allocate a buffer even for an empty property, so it is freed on every round.
    if (data != nullptr) XFree(data);
    if (managed) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  *error =
      "openbox did not start on " + name_ +
      " (is the openbox package installed? scripts/setup.sh installs it with the tests' tools)";
  window_manager_.Stop();
  return false;
}

bool VirtualScreen::WindowExists(WindowId window) {
  XWindowAttributes a{};
  // The answer comes from a round trip to the server and holds only for that moment; the window
  // may close right after.
  return XGetWindowAttributes(connection_, window, &a) != 0;
}

std::string VirtualScreen::WindowTitle(WindowId window) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(connection_, window, &name) != 0 && name != nullptr) title = name;
  if (name != nullptr) XFree(name);
  return title;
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
  // A window that is gone has size 0 x 0, and XGetImage must not be asked for an empty area.
  if (w <= 0 || h <= 0) return p;
  XImage* image = XGetImage(connection_, window, 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  // The server refuses the image when the window is not viewable or reaches beyond the screen; the
  // picture then stays empty.
  if (image == nullptr) return p;
  p.width = w;
  p.height = h;
  p.pixels.resize(static_cast<size_t>(w) * h);
  // The shifts come from the image's own masks: a red mask of 0xFF0000 gives 16, so the pixel
  // 0x336699 yields red 0x33.
  const int rs = LowestBit(image->red_mask);
  const int gs = LowestBit(image->green_mask);
  const int bs = LowestBit(image->blue_mask);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned long v = XGetPixel(image, x, y);
      const auto r = static_cast<uint32_t>((v & image->red_mask) >> rs);
      const auto g = static_cast<uint32_t>((v & image->green_mask) >> gs);
      const auto b = static_cast<uint32_t>((v & image->blue_mask) >> bs);
      // Rows follow each other without padding, and each pixel is 0x00RRGGBB whatever the channel
      // order of the server.
      p.pixels[static_cast<size_t>(y) * w + x] = (r << 16) | (g << 8) | b;
    }
  }
  XDestroyImage(image);
  return p;
}

bool VirtualScreen::WindowOnScreen(WindowId window, int* x, int* y, int* width, int* height) {
  XWindowAttributes a{};
  Window child = 0;
  // The attributes give a position relative to the parent, which may be a window manager's frame,
  // so the window's own corner 0,0 is translated to root coordinates instead.
  if (XGetWindowAttributes(connection_, window, &a) == 0 ||
      XTranslateCoordinates(connection_, window, DefaultRootWindow(connection_), 0, 0, x, y,
                            &child) == 0) {
    return false;
  }
  *width = a.width;
  *height = a.height;
  return true;
}

Picture VirtualScreen::CaptureRoot(const std::string& png, std::string* error) {
  // `import` connects as a client of its own and has 20 seconds; the picture comes back only
  // through the file `png`.
  const RunResult r =
      RunProgram({"import", "-window", "root", "-display", name_, png}, {"DISPLAY=" + name_}, 20.0);
  if (r.status != 0) {
    *error = "import -window root failed (status " + std::to_string(r.status) +
             "; is the imagemagick package installed?): " + r.err;
    return {};
  }
  std::optional<Picture> p = ReadPng(png, error);
  return p ? *p : Picture{};
}

std::vector<uint32_t> VirtualScreen::WindowIcon(WindowId window, int* width, int* height) {
  *width = 0;
  *height = 0;
  std::vector<uint32_t> pixels;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(connection_, "_NET_WM_ICON", False);
  // The length limit counts 32-bit items, so up to 1048576 are read. A first icon of 1024 x 1024
  // needs two more for its size and comes back empty.
  if (XGetWindowProperty(connection_, window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success ||
      data == nullptr) {
    return pixels;
  }
  // Xlib hands 32-bit items over as longs: the width, the height, then the
  // pixels as 0xAARRGGBB.
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  // The count is unsigned, so it must be at least 2 before 2 is taken off. A 16 x 16 icon needs
  // 258 items; further icons behind the first are ignored.
  if (format == 32 && count >= 2 && count - 2 >= items[0] * items[1]) {
    *width = static_cast<int>(items[0]);
    *height = static_cast<int>(items[1]);
    for (unsigned long i = 0; i < items[0] * items[1]; ++i) {
      // A long may have 64 bits; the cast keeps the lower 32, which hold the pixel.
      pixels.push_back(static_cast<uint32_t>(items[2 + i]));
    }
  }
  XFree(data);
  return pixels;
}

namespace {

// A file name as a URI of the list a drop carries: every byte outside the
// unreserved characters and "/" written as %XX.
std::string FileUri(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "\r\n";
}

}  // namespace

// The drag-and-drop protocol as a file manager speaks it (XDND version 5):
// the source owns the XdndSelection, enters the target, moves over it,
// waits for the target's status, drops, hands over the file list when the
// target asks for it, and waits until the target says it is finished.
bool VirtualScreen::DropFile(WindowId target, const std::string& path, std::string* error) {
  auto atom = [this](const char* name) { return XInternAtom(connection_, name, False); };
  const Atom enter = atom("XdndEnter");
  const Atom position = atom("XdndPosition");
  const Atom status = atom("XdndStatus");
  const Atom drop = atom("XdndDrop");
  const Atom finished = atom("XdndFinished");
  const Atom selection = atom("XdndSelection");
  const Atom uri_list = atom("text/uri-list");
  const Atom copy = atom("XdndActionCopy");
  // This window is never mapped; it exists to own the selection and to receive the target's
  // answers.
  const Window source =
      XCreateSimpleWindow(connection_, DefaultRootWindow(connection_), 0, 0, 1, 1, 0, 0, 0);
  // Ownership is taken before the first message, because the server sends a request for the file
  // list to whoever owns the selection.
  XSetSelectionOwner(connection_, selection, source, CurrentTime);

  auto send = [&](Atom type, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    // The target learns from the first item which window to answer.
    e.xclient.data.l[0] = static_cast<long>(source);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(connection_, target, False, NoEventMask, &e);
    // Xlib buffers requests; without the flush the message could sit here while the target waits
    // for it.
    XFlush(connection_);
  };
  // Waits for a message of `type` to the source, answering the target's
  // request for the file list on the way.
  auto wait_for = [&](Atom type, XEvent* got) {
    const auto start = std::chrono::steady_clock::now();
    while (SecondsSince(start) < 10.0) {
      // XPending does not block, so the deadline is still checked when the target is silent.
      // Events that are neither the awaited message nor a request for the list are dropped.
      while (XPending(connection_) > 0) {
        XEvent e{};
        XNextEvent(connection_, &e);
        if (e.type == ClientMessage && e.xclient.message_type == type) {
          *got = e;
          return true;
        }
        // Targets may ask for the data before or after the drop, so both waits answer the request.
        if (e.type == SelectionRequest && e.xselectionrequest.selection == selection) {
          const XSelectionRequestEvent& r = e.xselectionrequest;
          const std::string list = FileUri(path);
          // The list must be on the requestor's window before the notification goes out, since
          // that is the target's signal to read it.
          XChangeProperty(connection_, r.requestor, r.property, uri_list, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(list.data()),
                          static_cast<int>(list.size()));
          XEvent reply{};
          reply.xselection.type = SelectionNotify;
          reply.xselection.requestor = r.requestor;
          reply.xselection.selection = r.selection;
          reply.xselection.target = r.target;
          reply.xselection.property = r.property;
          reply.xselection.time = r.time;
          XSendEvent(connection_, r.requestor, False, NoEventMask, &reply);
          XFlush(connection_);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  };

  int width = 0;
  int height = 0;
  WindowSize(target, &width, &height);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(connection_, target, DefaultRootWindow(connection_), width / 2, height / 2,
                        &x, &y, &child);
  bool ok = false;
  XEvent reply{};
  // The top byte carries the protocol version, 5. The low bit stays 0, which says that the types
  // offered fit into the message itself: here one, and two empty places.
  send(enter, 5L << 24, static_cast<long>(uri_list), 0, 0);
  // The root position is packed into one item, x above y: 1280,800 becomes 0x05000320.
  send(position, 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(copy));
  // Bit 0 of the status tells whether the target accepts; the drop is sent only if it is set. Each
  // wait has 10 seconds of its own.
  if (!wait_for(status, &reply)) {
    *error = "the window sent no XdndStatus";
  } else if ((reply.xclient.data.l[1] & 1) == 0) {
    *error = "the window refused the drop";
  } else {
    send(drop, 0, CurrentTime, 0, 0);
    ok = wait_for(finished, &reply);
    if (!ok) *error = "the window did not finish the drop";
  }
  // Refused, timed out or finished, every outcome passes here, and destroying the window also
  // gives up the selection.
  XDestroyWindow(connection_, source);
  XFlush(connection_);
  return ok;
}

bool VirtualScreen::RequestClose(WindowId window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  // This is a request that the client may answer with a question or ignore, so true means only
  // that the message was sent, not that the window closed.
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(connection_, window, False, NoEventMask, &e) != 0;
  XSync(connection_, False);
  return sent;
}

bool VirtualScreen::KillClient(WindowId window) {
  const bool sent = XKillClient(connection_, window) != 0;
  // The sync returns once the server has processed the kill, so a following WindowExists asks
  // about the state after it.
  XSync(connection_, False);
  return sent;
}

void VirtualScreen::End() {
  window_manager_.Stop();
  if (connection_ != nullptr) XCloseDisplay(connection_);
  // Null makes Ok() false and keeps the destructor from closing the connection a second time.
  connection_ = nullptr;
  server_.Stop();
}

bool VirtualScreen::Xdotool(const std::vector<std::string>& args, std::string* error) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  const RunResult r = RunProgram(command, {"DISPLAY=" + name_}, 10.0);
  if (r.status == 0) return true;
  *error = "xdotool";
  // The whole command goes into the message: {"key", "F1"} failing with status 1 reads "xdotool
  // key F1 failed (status 1): " and then the program's own error output.
  for (const std::string& a : args) *error += " " + a;
  *error += " failed (status " + std::to_string(r.status) + "): " + r.err;
  return false;
}

}  // namespace tovik::e2e
