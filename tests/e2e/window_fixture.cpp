#include "tests/e2e/window_fixture.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace tovik::e2e {

namespace fs = std::filesystem;

namespace {

// The steady clock keeps the waits right when the system's time of day is changed during a run.
double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A step's name as part of a file name.
std::string FileNamePart(const std::string& text) {
  std::string out;
  // "hover: first HL entry" becomes "hover--first-HL-entry". The cast matters because isalnum is
  // undefined for negative char values. Two names may come out alike after this, so KeepPictures
  // puts the step's number in front.
  for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  return out.substr(0, 60);
}

std::string TestName() {
  // This is null outside a running test, so TestName works from SetUp to TearDown. A parameterised
  // test has slashes in its names, so its folder is nested and needs create_directories, not
  // create_directory.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

void WindowTest::SetUp() {
  // Pictures kept by an earlier failure of this test would be taken for this
  // run's.
  fs::remove_all(fs::path(TOVIK_E2E_FAILURES) / TestName());
  screen_ = std::make_unique<VirtualScreen>();
  // A throw in SetUp makes gtest skip the test's body but still call TearDown, which therefore has
  // to cope with whatever was not set up yet.
  if (!screen_->Ok()) Fail(screen_->Error());
  // mkdtemp writes the final name over the X's, so this must be a writable array. folder_ is set
  // after success, and an empty folder_ tells TearDown that there is nothing to keep or remove.
  char name[] = "/tmp/tovik-e2e-XXXXXX";
  if (mkdtemp(name) == nullptr) Fail("cannot make a folder for the run");
  folder_ = name;
  // The window's run and the headless one each have their own copies, so
  // that what one saves is not what the other reads or overwrites.
  const fs::path headless = fs::path(folder_) / "headless";
  fs::create_directories(headless);
  for (const char* f : {"secbase.PAL", "secbase.CMP", "SEC_CMP.bm", "tovik.ref"}) {
    const fs::path demo = fs::path(TOVIK_BINARY_DIR) / "share" / "tovik" / f;
    fs::copy_file(demo, fs::path(folder_) / f);
    fs::copy_file(demo, headless / f);
  }
  // The working directory belongs to the whole test process, so the old one is noted before the
  // change and put back in TearDown. The window's editor gets its own directory through
  // SpawnOptions.
  old_cwd_ = fs::current_path();
  // The headless editor reads its files by the same relative names.
  fs::current_path(headless);
}

// The order matters: the editor is stopped while its display still exists, and the process leaves
// the run's folder before that folder is deleted.
void WindowTest::TearDown() {
  replay_.reset();
  editor_.Stop();
  screen_.reset();
  if (!old_cwd_.empty()) fs::current_path(old_cwd_);
  if (folder_.empty()) return;
  if (HasFailure()) {
    const fs::path keep = fs::path(TOVIK_E2E_FAILURES) / TestName();
    fs::create_directories(keep);
    // Not every test saves OUT.CMP or OUT.PAL, and an early failure may leave no output either.
    // The error code lets a missing file be passed over instead of throwing.
    std::error_code ignored;
    for (const char* f : {"tovik.out", "tovik.err", "OUT.CMP", "OUT.PAL"}) {
      fs::copy_file(fs::path(folder_) / f, keep / f, fs::copy_options::overwrite_existing, ignored);
    }
    std::cout << "The pictures and the editor's output are kept in " << keep.string() << "\n";
  }
  fs::remove_all(folder_);
}

// Throwing ends the test from any depth, even from inside a callback of WaitForPicture, where a
// gtest ASSERT would leave just the function it stands in. Before the first Step the message reads
// "step 0 'set-up'".
void WindowTest::Fail(const std::string& what) {
  std::string message = "step " + std::to_string(step_number_) + " '" + step_ + "': " + what;
  for (const std::string& k : kept_) message += "\n  kept " + k;
  throw std::runtime_error(message);
}

void WindowTest::Step(const std::string& name) {
  ++step_number_;
  step_ = name;
  // endl flushes, so the log names the current step even if the test then hangs or is killed.
  std::cout << "[step " << step_number_ << "] " << name << std::endl;
}

void WindowTest::StartEditor(const std::vector<std::string>& options) {
  // Until the mouse has been over the window the editor reads it at the
  // driver's reset position, the middle of the picture; keeping it in the
  // corner of the screen, away from the window, makes that the first reading
  // every time.
  Xdotool({"mousemove", "0", "0"});
  SpawnOptions o;
  o.args = {TOVIK_PROGRAM, "--seed", std::to_string(kSeed)};
  o.args.insert(o.args.end(), options.begin(), options.end());
  // SDL drops a click that it takes within 10 ms of the window's focus
  // arriving, as a click that only focused the window; a loaded machine can
  // hand the editor the focus given below and the test's first click in one
  // go, so the test's clicks are let through whenever they come.
  o.env = {"DISPLAY=" + screen_->Name(), "HOME=" + folder_, "XDG_STATE_HOME=" + folder_ + "/state",
           "SDL_VIDEODRIVER=x11", "SDL_MOUSE_FOCUS_CLICKTHROUGH=1"};
  o.cwd = folder_;
  o.out_path = folder_ + "/tovik.out";
  o.err_path = folder_ + "/tovik.err";
  editor_ = ChildProcess(o);
  const std::optional<WindowId> w = screen_->FindWindow("tovik", kWaitSeconds);
  if (!w) {
    Fail("no window called tovik appeared; the editor said: " +
         ReadWholeFile(folder_ + "/tovik.err"));
  }
  window_ = *w;
  // Without a window manager the focus is given by hand, as clicking the
  // window would give it.
  Xdotool({"windowfocus", "--sync", std::to_string(window_)});

  replay_ = std::make_unique<HeadlessReplay>(kSeed, "");
  pointer_x_ = 320;
  pointer_y_ = 100;
  buttons_ = 0;
  replay_->Pointer(pointer_x_, pointer_y_, buttons_);
}

void WindowTest::StartWindowManager() {
  std::string error;
  if (!screen_->StartWindowManager(&error)) Fail(error);
}

void WindowTest::Xdotool(const std::vector<std::string>& args) {
  std::string error;
  if (!screen_->Xdotool(args, &error)) Fail(error);
}

// The path should be absolute, because the two editors run in different working directories.
void WindowTest::DropFile(const std::string& path) {
  std::string error;
  if (!screen_->DropFile(window_, path, &error)) Fail("dropping " + path + ": " + error);
  replay_->Drop(path);
}

// Nothing is waited for here. The headless editor is given the key at once, while the window may
// lag behind until the next check catches up with it.
void WindowTest::Press(const KeyPress& key) {
  Xdotool({"key", key.xdotool});
  replay_->Key(key.text);
}

void WindowTest::Type(const std::string& text) {
  // A person's typing speed: the editor reads one key per poll and keeps
  // as many waiting as the PC's keyboard buffer held.
  Xdotool({"type", "--delay", "15", text});
  for (char c : text) replay_->Key(std::string(1, c));
}

void WindowTest::WindowSize(int* width, int* height) {
  screen_->WindowSize(window_, width, height);
}

Placement WindowTest::GraphicsPlacement() {
  int w = 0;
  int h = 0;
  WindowSize(&w, &h);
  // 320 x 200 is the graphics mode's picture, so this placement does not hold while the text mode
  // is on.
  return PlaceInWindow(w, h, 320, 200);
}

void WindowTest::PointAt(int px, int py) {
  const Placement p = GraphicsPlacement();
  // Half a scale step more aims at the middle of the enlarged pixel. In a window of 1100 x 600 the
  // scale is 3 and the left margin 70, so column 30 is at 70 + 90 + 1 = 161.
  const int wx = p.x + px * p.scale + p.scale / 2;
  const int wy = p.y + py * p.scale + p.scale / 2;
  Xdotool(
      {"mousemove", "--window", std::to_string(window_), std::to_string(wx), std::to_string(wy)});
  // Driver columns are twice the picture's, rows are the same: picture pixel (100, 10) is read as
  // (200, 10).
  pointer_x_ = 2 * px;
  pointer_y_ = py;
  replay_->Pointer(pointer_x_, pointer_y_, buttons_);
}

void WindowTest::ButtonDown(int button) {
  Xdotool({"mousedown", std::to_string(button)});
  // X's button 1 becomes bit 1 and button 3 becomes bit 2, so both held give 3. PointAt passes
  // these bits on as well, which makes a move with a button down a drag.
  buttons_ |= button == 1 ? 1 : 2;
  replay_->Pointer(pointer_x_, pointer_y_, buttons_);
}

void WindowTest::ButtonUp(int button) {
  Xdotool({"mouseup", std::to_string(button)});
  buttons_ &= button == 1 ? ~1 : ~2;
  replay_->Pointer(pointer_x_, pointer_y_, buttons_);
}

void WindowTest::ResizeWindow(int width, int height) {
  // The picture moves under a pointer that stands still while the window
  // changes size, and the editor rightly reads a new position. The window's
  // top-left pixel is the one place that reads as the picture's corner at
  // every size (the margins read as the nearest edge), and the window grows
  // from that corner, so the pointer waits there.
  const std::string id = std::to_string(window_);
  Xdotool({"mousemove", "--window", id, "0", "0"});
  pointer_x_ = 0;
  pointer_y_ = 0;
  replay_->Pointer(pointer_x_, pointer_y_, buttons_);
  Xdotool({"windowsize", id, std::to_string(width), std::to_string(height)});
  ExpectWindowSize(width, height, "after the resize");
}

void WindowTest::ExpectWindowSize(int width, int height, const std::string& what) {
  const auto start = std::chrono::steady_clock::now();
  int w = 0;
  int h = 0;
  do {
    WindowSize(&w, &h);
    if (w == width && h == height) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (SecondsSince(start) < kWaitSeconds);
  Fail(what + ": the window is " + std::to_string(w) + " x " + std::to_string(h) + ", not " +
       std::to_string(width) + " x " + std::to_string(height));
}

// The headless editor is not told of the close, so from here on it no longer stands for the
// window's state.
void WindowTest::CloseWindow() {
  if (!screen_->RequestClose(window_)) Fail("the close request could not be sent");
}

void WindowTest::KillEditorsConnection() {
  if (!screen_->KillClient(window_)) Fail("the editor's connection could not be closed");
}

void WindowTest::SignalEditor(int signal_number) {
  if (!editor_.Started() || kill(editor_.Pid(), signal_number) != 0) {
    Fail("the signal could not be sent to the editor");
  }
}

void WindowTest::EndDisplay() {
  screen_->End();
  // Tells ExpectExit not to ask the ended server about the window.
  display_ended_ = true;
}

void WindowTest::KeepPictures(const Picture& window, const Picture& expected) {
  const fs::path keep = fs::path(TOVIK_E2E_FAILURES) / TestName();
  fs::create_directories(keep);
  const std::string base =
      (keep / (std::to_string(step_number_) + "-" + FileNamePart(step_))).string();
  // A first failure in step 4, "Ctrl+Y: redone", gives 4-Ctrl-Y--redone-window.png. Later shots of
  // the same test add -2, -3 and so on, so that they do not overwrite earlier ones.
  ++shots_;
  const std::string suffix = shots_ > 1 ? "-" + std::to_string(shots_) : "";
  WritePicturePng(window, base + suffix + "-window.png");
  kept_.push_back(base + suffix + "-window.png");
  if (!expected.pixels.empty()) {
    WritePicturePng(expected, base + suffix + "-expected.png");
    kept_.push_back(base + suffix + "-expected.png");
    if (window.width == expected.width && window.height == expected.height) {
      WritePicturePng(DifferencePicture(window, expected), base + suffix + "-diff.png");
      kept_.push_back(base + suffix + "-diff.png");
    }
  }
}

Picture WindowTest::WaitForPicture(const std::function<Picture(int, int)>& expected_for,
                                   const std::string& what,
                                   const std::function<Picture()>& capture) {
  const auto start = std::chrono::steady_clock::now();
  Picture window;
  Picture expected;
  int expected_w = -1;
  int expected_h = -1;
  int differences = -1;
  for (;;) {
    window = capture ? capture() : screen_->Capture(window_);
    if (!window.pixels.empty()) {
      if (window.width != expected_w || window.height != expected_h) {
        expected =
            PadToWindow(expected_for(window.width, window.height), window.width, window.height);
        expected_w = window.width;
        expected_h = window.height;
      }
      differences = CountDifferences(window, expected);
      if (differences == 0) return window;
    }
    if (SecondsSince(start) >= kWaitSeconds) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (window.pixels.empty()) Fail(what + ": the window is gone, or not wholly on the screen");
  KeepPictures(window, expected);
  Fail(what + ": after " + std::to_string(kWaitSeconds) + " s the window (" +
       std::to_string(window.width) + " x " + std::to_string(window.height) +
       ") still differs in " + std::to_string(differences) + " pixels");
}

Picture WindowTest::ReplayFor(int width, int height) {
  const bool text = replay_->Screen().Mode() == DisplayMode::Text;
  const Placement p = PlaceInWindow(width, height, text ? 640 : 320, text ? 400 : 200);
  return replay_->Shot(p.scale);
}

void WindowTest::ExpectWindowShowsReplay(const std::string& what) {
  if (replay_->Ended()) Fail(what + ": the headless editor has ended");
  WaitForPicture([&](int w, int h) { return ReplayFor(w, h); }, what);
}

Picture WindowTest::CaptureFromRoot() {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  if (!screen_->WindowOnScreen(window_, &x, &y, &w, &h) || w <= 0 || h <= 0) return {};
  std::string error;
  const Picture root = screen_->CaptureRoot(folder_ + "/root.png", &error);
  if (root.pixels.empty()) Fail(error);
  if (x < 0 || y < 0 || x + w > root.width || y + h > root.height) return {};
  Picture part;
  part.width = w;
  part.height = h;
  part.pixels.reserve(static_cast<size_t>(w) * h);
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) part.pixels.push_back(root.At(column, row));
  }
  return part;
}

void WindowTest::ExpectScreenShowsReplay(const std::string& what) {
  if (replay_->Ended()) Fail(what + ": the headless editor has ended");
  WaitForPicture([&](int w, int h) { return ReplayFor(w, h); }, what,
                 [&] { return CaptureFromRoot(); });
}

Picture WindowTest::SettledCapture() {
  // A capture taken right after an input could still show the state before it.
  ExpectWindowShowsReplay("the window settles");
  return screen_->Capture(window_);
}

void WindowTest::ExpectWindowShowsScreenshot(const std::vector<std::string>& args,
                                             const std::string& what) {
  // Keeps the pictures for this one call. Sizes that share a scale, such as 960 x 600 and 1100 x
  // 600, share one run of the program, and WaitForPicture adds the differing margins.
  std::map<int, Picture> by_scale;
  WaitForPicture(
      [&](int w, int h) {
        const int scale = PlaceInWindow(w, h, 320, 200).scale;
        if (by_scale.count(scale) == 0) {
          const std::string png = folder_ + "/screenshot.png";
          std::vector<std::string> command = {TOVIK_PROGRAM,        "--seed", std::to_string(kSeed),
                                              "--screenshot",       png,      "--scale",
                                              std::to_string(scale)};
          command.insert(command.end(), args.begin(), args.end());
          const RunResult r = RunProgram(command, {}, kWaitSeconds, folder_);
          std::string error;
          std::optional<Picture> p = ReadPng(png, &error);
          if (!p) Fail("tovik --screenshot failed (" + std::to_string(r.status) + "): " + r.err);
          by_scale[scale] = *p;
        }
        return by_scale[scale];
      },
      what);
}

void WindowTest::ExpectWindowTitle(const std::string& title) {
  const auto start = std::chrono::steady_clock::now();
  std::string now;
  // The title may change some time after the key that causes it, so it is polled until it is
  // exactly the text asked for.
  do {
    now = screen_->WindowTitle(window_);
    if (now == title) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (SecondsSince(start) < kWaitSeconds);
  Fail("the window's title is '" + now + "', not '" + title + "'");
}

void WindowTest::ExpectExit(int status) {
  const std::optional<int> got = editor_.WaitExit(kWaitSeconds);
  if (!got) Fail("the editor is still running after " + std::to_string(kWaitSeconds) + " s");
  if (*got != status) {
    Fail("the editor ended with status " + std::to_string(*got) + ", not " +
         std::to_string(status) + "; it said: " + ReadWholeFile(folder_ + "/tovik.err"));
  }
  if (display_ended_) return;
  const auto start = std::chrono::steady_clock::now();
  // The X server removes the window in its own time after the process has ended, so its absence is
  // waited for too.
  while (screen_->WindowExists(window_)) {
    if (SecondsSince(start) >= kWaitSeconds) Fail("the window stayed after the editor ended");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace tovik::e2e
