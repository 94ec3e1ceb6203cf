// The SDL2 window under SDL's off-screen video driver: events go in through
// SDL's own queue, frames come back out of the window's framebuffer.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace tovik {
namespace {

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A display is not needed; SDL_VIDEODRIVER=x11 in the environment runs
    // the same tests on a real (or virtual) X display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    WindowOptions options;
    options.scale = 3;
    window = SdlWindow::Open(options, &error);
    ASSERT_NE(window, nullptr) << error;
    // On a real display the window's mapping brings events of its own (the
    // pointer entering it); they come before the test's.
    if (std::string(SDL_GetCurrentVideoDriver()) != "offscreen") {
      for (int i = 0; i < 3; ++i) window->WaitForInput(window->Monotonic() + 0.1);
    }
  }

  // Presents whatever changed and reads what is waiting, without waiting.
  void Settle() { window->WaitForInput(0); }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  void PushKeyDown(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    Push(e);
  }

  void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    Push(e);
  }

  void PushMotion(int x, int y, Uint32 state = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    Push(e);
  }

  void PushButton(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }

  std::vector<std::string> AllKeys() {
    std::vector<std::string> out;
    for (std::string k = window->ReadKey(); !k.empty(); k = window->ReadKey()) out.push_back(k);
    return out;
  }

  // The picture as the window must show it, worked out independently: every
  // display pixel through the palette, scaled, centred on black.
  std::vector<uint32_t> ExpectedWindow(WindowSize size) {
    const Display& d = window->display();
    const PictureFit fit = FitPicture(size, d.Mode());
    const int row_height = d.Mode() == DisplayMode::Text ? 2 * fit.scale : fit.scale;
    std::vector<uint32_t> out(static_cast<size_t>(size.width) * size.height, 0);
    for (int wy = 0; wy < size.height; ++wy) {
      for (int wx = 0; wx < size.width; ++wx) {
        const int dx = wx - fit.x;
        const int dy = wy - fit.y;
        if (dx < 0 || dy < 0 || dx >= fit.width || dy >= fit.height) continue;
        const Rgb6 c = d.Palette()[d.Pixel(dx / fit.scale, dy / row_height)];
        out[static_cast<size_t>(wy) * size.width + wx] = (uint32_t{Display::Expand6(c.r)} << 16) |
                                                         (uint32_t{Display::Expand6(c.g)} << 8) |
                                                         Display::Expand6(c.b);
      }
    }
    return out;
  }

  void ExpectWindowShowsTheDisplay(const char* what) {
    WindowSize size;
    const std::vector<uint32_t> got = window->WindowPixels(&size);
    ASSERT_GT(size.width, 0) << what;
    const std::vector<uint32_t> want = ExpectedWindow(size);
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i], want[i]) << what << ": first difference at window pixel " << i % size.width
                                 << "," << i / size.width << " of " << size.width << "x"
                                 << size.height;
    }
  }

  // A picture with something in every corner and a text row.
  void DrawTestPicture() {
    Display& d = window->display();
    d.FillBox(0, 0, 319, 199, 1);
    d.SetPixel(0, 0, 15);
    d.SetPixel(319, 0, 4);
    d.SetPixel(0, 199, 2);
    d.SetPixel(319, 199, 14);
    d.DrawLine(10, 10, 300, 190, 40);
    d.SetPaletteEntry(77, 63, 32, 1);
    d.FillBox(100, 50, 140, 90, 77);
    d.MoveTextCursor(25, 1);
    d.PrintText("?>PAL[0-63][0-2]=0-63");
  }

  SDL_Window* TheWindow() { return window->sdl_window(); }

  std::unique_ptr<SdlWindow> window;
};

struct SdlKeyCase {
  const char* name;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  Uint16 mod;
  std::string expected;
};

TEST_F(SdlWindowTest, KeyPressesArriveAsTheEditorsKeyTexts) {
  const auto ext = [](unsigned char c) { return keys::Extended(c); };
  const std::vector<SdlKeyCase> cases = {
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, "\r"},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, "\b"},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, "\t"},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, "\x1b"},
      {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, ext(72)},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, ext(80)},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, ext(75)},
      {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, ext(77)},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, ext(71)},
      {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, ext(79)},
      {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, ext(82)},
      {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, ext(83)},
      {"PageUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, ext(73)},
      {"PageDown", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, ext(81)},
      {"Left Ctrl+Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_LCTRL, ext(119)},
      {"Right Ctrl+Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_RCTRL, ext(119)},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, ext(59)},
      {"F2", SDLK_F2, SDL_SCANCODE_F2, KMOD_NONE, ext(60)},
      {"F3", SDLK_F3, SDL_SCANCODE_F3, KMOD_NONE, ext(61)},
      {"F4", SDLK_F4, SDL_SCANCODE_F4, KMOD_NONE, ext(62)},
      {"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, ext(63)},
      {"F6", SDLK_F6, SDL_SCANCODE_F6, KMOD_NONE, ext(64)},
      {"F7", SDLK_F7, SDL_SCANCODE_F7, KMOD_NONE, ext(65)},
      {"F8", SDLK_F8, SDL_SCANCODE_F8, KMOD_NONE, ext(66)},
      {"F9", SDLK_F9, SDL_SCANCODE_F9, KMOD_NONE, ext(67)},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, ext(68)},
      {"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, ext(133)},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, ext(134)},
      {"Shift+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, ext(84)},
      {"Caps Lock changes no key", SDLK_F2, SDL_SCANCODE_F2, KMOD_CAPS, ext(60)},
      // The keypad, Num Lock off: cursor keys; on: the digit comes as text.
      {"keypad 8 as Up", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, ext(72)},
      {"keypad 2 as Down", SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, ext(80)},
      {"keypad 4 as Left", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, ext(75)},
      {"keypad 6 as Right", SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NONE, ext(77)},
      {"keypad 7 as Home", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, ext(71)},
      {"keypad 1 as End", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, ext(79)},
      {"keypad 9 as PageUp", SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, ext(73)},
      {"keypad 3 as PageDown", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, ext(81)},
      {"keypad 0 as Insert", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, ext(82)},
      {"keypad point as Delete", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, ext(83)},
      {"Ctrl+keypad 7 as Ctrl+Home", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_LCTRL, ext(119)},
      {"keypad 8 with Num Lock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, ""},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, "\r"},
      // A layout that puts Esc where Caps Lock is still sends Esc.
      {"Esc remapped", SDLK_ESCAPE, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, "\x1b"},
      {"a letter key alone", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, ""},
      // Undo and redo, by the letter on the key: on a German layout Z sits
      // where Y is on an English one.
      {"Ctrl+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL, "\x1a"},
      {"Ctrl+Y", SDLK_y, SDL_SCANCODE_Y, KMOD_RCTRL, "\x19"},
      {"Ctrl+Shift+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, ext(keys::kCtrlShiftZ)},
      {"Ctrl+Z on a German layout", SDLK_z, SDL_SCANCODE_Y, KMOD_LCTRL, "\x1a"},
      {"Z alone", SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, ""},
      {"AltGr+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_RALT | KMOD_LCTRL, ""},
  };
  for (const SdlKeyCase& c : cases) {
    PushKeyDown(c.sym, c.scancode, c.mod);
    const std::vector<std::string> got = AllKeys();
    if (c.expected.empty()) {
      EXPECT_TRUE(got.empty()) << c.name;
    } else {
      ASSERT_EQ(got.size(), 1u) << c.name;
      EXPECT_EQ(got[0], c.expected) << c.name;
    }
  }
}

TEST_F(SdlWindowTest, TheTitleGoesToTheWindow) {
  EXPECT_STREQ(SDL_GetWindowTitle(window->sdl_window()), "tovik");
  window->SetTitle("tovik - A.PAL B.CMP* C.BM - F1 help");
  EXPECT_STREQ(SDL_GetWindowTitle(window->sdl_window()), "tovik - A.PAL B.CMP* C.BM - F1 help");
}

TEST_F(SdlWindowTest, TypedTextComesFromTextInputInAnyLayout) {
  PushText("a");
  PushText("Z");
  PushText("\xC3\xA4");  // a German layout's a-umlaut
  PushText("=");
  EXPECT_EQ(AllKeys(), (std::vector<std::string>{"a", "Z", "\x84", "="}));
}

TEST_F(SdlWindowTest, HeldKeysRepeat) {
  PushKeyDown(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE);
  PushKeyDown(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, true);
  PushKeyDown(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, true);
  PushKeyDown(SDLK_x, SDL_SCANCODE_X, KMOD_NONE);
  PushText("x");
  PushKeyDown(SDLK_x, SDL_SCANCODE_X, KMOD_NONE, true);
  PushText("x");
  const std::string left = keys::Extended(keys::kLeft);
  EXPECT_EQ(AllKeys(), (std::vector<std::string>{left, left, left, "x", "x"}));
}

TEST_F(SdlWindowTest, KeyBufferHoldsFifteenKeysLikeThePcs) {
  for (int i = 0; i < 20; ++i) PushText("k");
  EXPECT_EQ(AllKeys().size(), 15u);
}

TEST_F(SdlWindowTest, AltEnterTogglesFullScreenAndSendsNoKey) {
  ASSERT_FALSE(window->FullScreen());
  PushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_TRUE(AllKeys().empty());
  EXPECT_TRUE(window->FullScreen());
  // Auto-repeat of the held combination does not flip it back and forth.
  PushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, true);
  EXPECT_TRUE(AllKeys().empty());
  EXPECT_TRUE(window->FullScreen());
  Settle();
  ExpectWindowShowsTheDisplay("full screen");
  // The picture now fills the whole screen, at the largest scale it fits.
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
  EXPECT_EQ(window->LastFit(), FitPicture({desktop.w, desktop.h}, DisplayMode::Graphics));
  PushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT);
  EXPECT_TRUE(AllKeys().empty());
  EXPECT_FALSE(window->FullScreen());
  Settle();
  ExpectWindowShowsTheDisplay("back in the window");
}

TEST_F(SdlWindowTest, ThePointerReadsAsTheDriverWhereverTheWindowIs) {
  // Before the mouse was ever over the window: the driver's middle.
  EXPECT_EQ(window->ReadPointer(), (PointerReading{0, 320, 100}));
  PushMotion(3, 3);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{0, 2, 1}));
  PushButton(SDL_BUTTON_LEFT, true, 959, 599);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{1, 638, 199}));
  PushButton(SDL_BUTTON_RIGHT, true, 959, 599);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{3, 638, 199}));
  PushButton(SDL_BUTTON_LEFT, false, 959, 599);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{2, 638, 199}));
  PushButton(SDL_BUTTON_MIDDLE, true, 959, 599);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{2, 638, 199}));
  PushMotion(480, 300, SDL_BUTTON_LMASK);  // dragging with the left button
  EXPECT_EQ(window->ReadPointer(), (PointerReading{1, 320, 100}));

  // Made larger, the picture goes to 4x with bars; the same mouse position
  // now lies over another pixel, and the bars clamp to the edges.
  SDL_SetWindowSize(TheWindow(), 1300, 900);
  Settle();
  EXPECT_EQ(window->LastFit(), (PictureFit{4, 10, 50, 1280, 800}));
  EXPECT_EQ(window->ReadPointer(), (PointerReading{1, 2 * 117, 62}));
  PushMotion(5, 20);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{0, 0, 0}));
  PushMotion(1295, 880);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{0, 638, 199}));
  PushMotion(-40, 5000, SDL_BUTTON_RMASK);  // dragged out of the window
  EXPECT_EQ(window->ReadPointer(), (PointerReading{2, 0, 199}));
  ExpectWindowShowsTheDisplay("4x with bars");
}

TEST_F(SdlWindowTest, AClickBetweenTwoReadingsIsNotLost) {
  PushMotion(30, 30);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{0, 20, 10}));
  PushButton(SDL_BUTTON_LEFT, true, 30, 30);
  PushButton(SDL_BUTTON_LEFT, false, 30, 30);
  // The wait wakes for it, one reading shows it held, the next released.
  const double start = window->Monotonic();
  window->WaitForInput(start + 30);
  EXPECT_LT(window->Monotonic() - start, 15);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{1, 20, 10}));
  EXPECT_EQ(window->ReadPointer(), (PointerReading{0, 20, 10}));
  // A press still held is simply held.
  PushButton(SDL_BUTTON_RIGHT, true, 30, 30);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{2, 20, 10}));
  EXPECT_EQ(window->ReadPointer(), (PointerReading{2, 20, 10}));
}

TEST_F(SdlWindowTest, ThePictureIsPresentedScaledAndCentred) {
  DrawTestPicture();
  Settle();
  EXPECT_EQ(window->LastFit(), (PictureFit{3, 0, 0, 960, 600}));
  ExpectWindowShowsTheDisplay("3x");
  const std::vector<WindowSize> sizes = {{640, 400}, {1001, 777}, {1280, 800}, {700, 1000}};
  for (const WindowSize s : sizes) {
    SDL_SetWindowSize(TheWindow(), s.width, s.height);
    Settle();
    const std::string what = std::to_string(s.width) + "x" + std::to_string(s.height);
    EXPECT_EQ(window->LastFit(), FitPicture(s, DisplayMode::Graphics)) << what;
    ExpectWindowShowsTheDisplay(what.c_str());
  }
}

TEST_F(SdlWindowTest, TheTextModeIsShownAtTwiceItsHeight) {
  Display& d = window->display();
  d.SetTextMode();
  d.PrintText("Very Bad Error!!......CODE: 52", TextEnd::LineEnd);
  d.MoveTextCursor(25, 80);
  d.PrintText("X");
  Settle();
  EXPECT_EQ(window->LastFit(), (PictureFit{1, 160, 100, 640, 400}));
  ExpectWindowShowsTheDisplay("text mode in the 3x window");
  SDL_SetWindowSize(TheWindow(), 1280, 800);
  Settle();
  EXPECT_EQ(window->LastFit(), (PictureFit{2, 0, 0, 1280, 800}));
  ExpectWindowShowsTheDisplay("text mode at 2x");
  // Back to graphics: the margins of the text mode do not stay behind.
  d.SetGraphicsMode();
  DrawTestPicture();
  SDL_SetWindowSize(TheWindow(), 1000, 700);
  Settle();
  ExpectWindowShowsTheDisplay("graphics after the text mode");
}

TEST_F(SdlWindowTest, AFrameIsPresentedOnlyWhenThePictureChanged) {
  DrawTestPicture();
  Settle();
  const int frames = window->FramesPresented();
  Settle();
  Settle();
  PushMotion(100, 100);  // input alone draws nothing
  Settle();
  EXPECT_EQ(window->FramesPresented(), frames);

  // A small change: one more frame, and the whole window still right.
  window->display().SetPixel(160, 100, 12);
  Settle();
  EXPECT_EQ(window->FramesPresented(), frames + 1);
  ExpectWindowShowsTheDisplay("after one pixel");
  // Drawing what is already there changes nothing.
  window->display().SetPixel(160, 100, 12);
  Settle();
  EXPECT_EQ(window->FramesPresented(), frames + 1);
  // A palette entry changes every pixel of that colour.
  window->display().SetPaletteEntry(1, 10, 20, 30);
  Settle();
  EXPECT_EQ(window->FramesPresented(), frames + 2);
  ExpectWindowShowsTheDisplay("after a palette change");
  // Text over the picture.
  window->display().MoveTextCursor(12, 5);
  window->display().PrintText("Col: 255");
  Settle();
  EXPECT_EQ(window->FramesPresented(), frames + 3);
  ExpectWindowShowsTheDisplay("after text");
}

TEST_F(SdlWindowTest, WaitSleepsUntilTheDeadline) {
  const double deadline = window->Monotonic() + 0.05;
  EXPECT_TRUE(window->WaitForInput(deadline));
  EXPECT_GE(window->Monotonic(), deadline);
}

TEST_F(SdlWindowTest, WaitWakesWhenInputArrives) {
  const double start = window->Monotonic();
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "q", sizeof(e.text.text));
    SDL_PushEvent(&e);
  });
  EXPECT_TRUE(window->WaitForInput(start + 30));
  typist.join();
  EXPECT_LT(window->Monotonic() - start, 15);
  EXPECT_EQ(window->ReadKey(), "q");
}

TEST_F(SdlWindowTest, WaitWakesForAPointerMove) {
  window->ReadPointer();
  PushMotion(300, 300);
  const double start = window->Monotonic();
  EXPECT_TRUE(window->WaitForInput(start + 30));
  EXPECT_LT(window->Monotonic() - start, 15);
  EXPECT_EQ(window->ReadPointer(), (PointerReading{0, 200, 100}));
}

// A loop that reads only the pointer must not be woken over and over by a
// key it leaves waiting, nor one that reads only keys by a pointer reading
// it never takes.
TEST_F(SdlWindowTest, WaitDoesNotWakeAgainForInputAlreadyWokenFor) {
  PushText("a");
  PushMotion(10, 10);
  EXPECT_TRUE(window->WaitForInput(window->Monotonic() + 30));  // wakes for them
  const double deadline = window->Monotonic() + 0.05;
  window->WaitForInput(deadline);
  EXPECT_GE(window->Monotonic(), deadline);
  // Once keys are read again, the rest wakes at once.
  PushText("b");
  PushText("c");
  window->WaitForInput(window->Monotonic() + 30);
  EXPECT_EQ(window->ReadKey(), "a");
  const double start = window->Monotonic();
  window->WaitForInput(start + 30);
  EXPECT_LT(window->Monotonic() - start, 15);
  EXPECT_EQ(window->ReadKey(), "b");
}

// Files dropped on the window wait in order, each waking one wait, until a
// screen takes them; a wait that leaves them there is not woken again.
TEST_F(SdlWindowTest, DroppedFilesWaitInOrderAndWakeAWaitOnce) {
  for (const char* path : {"/home/ann/My Files/level 2.pal", "/tmp/wall.BM"}) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path);
    Push(e);
  }
  const double start = window->Monotonic();
  EXPECT_TRUE(window->WaitForInput(start + 30));
  EXPECT_LT(window->Monotonic() - start, 15);
  const double deadline = window->Monotonic() + 0.05;
  window->WaitForInput(deadline);
  EXPECT_GE(window->Monotonic(), deadline);
  EXPECT_EQ(window->ReadKey(), "");  // a drop is no key
  EXPECT_EQ(window->TakeDroppedFile(), "/home/ann/My Files/level 2.pal");
  EXPECT_EQ(window->TakeDroppedFile(), "/tmp/wall.BM");
  EXPECT_EQ(window->TakeDroppedFile(), "");
}

TEST_F(SdlWindowTest, ClosingTheWindowEndsTheRunWithStatusZero) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = SDL_GetWindowID(TheWindow());
  Push(e);
  try {
    window->WaitForInput(window->Monotonic() + 30);
    FAIL() << "the wait went on";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  // Every later wait or key read ends it too.
  EXPECT_THROW(window->ReadKey(), RunEnd);
}

TEST_F(SdlWindowTest, QuitEventEndsTheRunFromReadKey) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  try {
    window->ReadKey();
    FAIL() << "ReadKey returned";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

TEST_F(SdlWindowTest, TerminalSignalsEndTheRunWith128PlusTheSignal) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    window.reset();
    SetUp();
    // From another thread during the wait, as a kill from outside comes.
    std::thread killer([sig] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      kill(getpid(), sig);
    });
    const double start = window->Monotonic();
    try {
      window->WaitForInput(start + 30);
      ADD_FAILURE() << "signal " << sig << ": the wait went on";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.status, 128 + sig) << sig;  // 143, 130 and 129, as a shell reports them
    }
    killer.join();
    EXPECT_LT(window->Monotonic() - start, 15) << sig;
    EXPECT_THROW(window->ReadKey(), RunEnd) << sig;
  }
}

TEST(SdlWindowSignals, HandlersAreGivenBackWhenTheWindowCloses) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  struct sigaction before {};
  sigaction(SIGHUP, nullptr, &before);
  {
    std::string error;
    auto window = SdlWindow::Open(WindowOptions{}, &error);
    ASSERT_NE(window, nullptr) << error;
    struct sigaction during {};
    sigaction(SIGHUP, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// Without a display SDL would fall back to its invisible off-screen window,
// and the editor would wait in it for ever.
TEST(SdlWindowOpen, NoDisplayIsAFailureNotAnInvisibleWindow) {
  const auto saved = [](const char* name) {
    const char* v = getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::optional<std::string>> before;
  for (const char* n : names) {
    before.push_back(saved(n));
    unsetenv(n);
  }
  std::string error;
  auto window = SdlWindow::Open(WindowOptions{}, &error);
  if (window == nullptr) {
    EXPECT_EQ(error, "no display found");
  } else {
    // A machine whose console can be drawn on directly opens a real screen.
    const std::string driver = SDL_GetCurrentVideoDriver();
    EXPECT_NE(driver, "offscreen");
    EXPECT_NE(driver, "dummy");
  }
  window.reset();
  for (size_t i = 0; i < std::size(names); ++i) {
    if (before[i]) setenv(names[i], before[i]->c_str(), 1);
  }
}

TEST_F(SdlWindowTest, ClockGivesSecondsSinceMidnight) {
  const double s = window->Seconds();
  EXPECT_GE(s, 0.0);
  EXPECT_LT(s, 86400.0);
  const double m = window->Monotonic();
  EXPECT_LE(m, window->Monotonic());
}

}  // namespace
}  // namespace tovik
