// The tovik program: everything but the window lives in the library.
#include "app/program.h"
#ifdef TOVIK_HAVE_WINDOW
#include "platform/sdl/sdl_window.h"
#endif

int main(int argc, char** argv) {
#ifdef TOVIK_HAVE_WINDOW
  return tovik::ProgramMain(argc, argv, &tovik::OpenSdlWindow);
#else
  return tovik::ProgramMain(argc, argv);
#endif
}
