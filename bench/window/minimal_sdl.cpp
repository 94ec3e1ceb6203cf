// The yardstick for the editor's window figures: the least an SDL2 program
// can do to show a 320 x 200 picture of 256 colours at scale 4 and wait.
// It uses the same way to the screen as the editor (the window's own
// framebuffer, no GPU renderer), so the two differ only by the editor.
#include <SDL.h>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800, 0);
  if (window == nullptr) return 1;
  SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(255 - i),
                           static_cast<Uint8>(i / 2 + 64), 255};
  }
  SDL_SetPaletteColors(indexed->format->palette, colours, 0, 256);
  auto* pixels = static_cast<Uint8*>(indexed->pixels);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) pixels[y * indexed->pitch + x] = static_cast<Uint8>(x + y);
  }
  bool draw = true;
  for (;;) {
    if (draw) {
      SDL_Surface* screen = SDL_GetWindowSurface(window);
      SDL_Surface* converted = SDL_ConvertSurface(indexed, screen->format, 0);
      SDL_BlitScaled(converted, nullptr, screen, nullptr);
      SDL_FreeSurface(converted);
      SDL_UpdateWindowSurface(window);
      draw = false;
    }
    SDL_Event e;
    if (SDL_WaitEvent(&e) == 0) break;
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) draw = true;
  }
  SDL_FreeSurface(indexed);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
