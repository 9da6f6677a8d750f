// solvane-reference: the simplest SDL2 program that draws a flock the
// plain way, to measure the saver against (bench/saver-vs-reference).
// Every tick it fills the whole window surface with the background, draws
// the sprites as 69 x 100 boxes, and presents the whole frame. It asks SDL
// for what the saver's host asks: a window surface without OpenGL, no
// signal handlers, the display's screen saver allowed.
//
//   solvane-reference [SPRITES [INTERVAL_MS]]      (defaults: 50, 10)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCellW = 69, kCellH = 100;

struct Box {
    int x, y, dx, dy;
};

}  // namespace

int main(int argc, char **argv) {
    int sprites = argc > 1 ? std::atoi(argv[1]) : 50;
    int interval = argc > 2 ? std::atoi(argv[2]) : 10;
    if (sprites < 0 || sprites > 50 || interval <= 0) {
        std::fprintf(stderr, "usage: solvane-reference [SPRITES 0..50 [INTERVAL_MS]]\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "solvane-reference: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return 1;
    SDL_Window *window = SDL_CreateWindow("solvane-reference", bounds.x, bounds.y, bounds.w, bounds.h,
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!window) return 1;
    SDL_Surface *surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    Uint32 background = SDL_MapRGB(surface->format, 0, 0, 0);
    Uint32 colour = SDL_MapRGB(surface->format, 200, 150, 60);

    Box flock[50];
    std::srand(4711);
    for (int i = 0; i < sprites; ++i)
        flock[i] = Box{std::rand() % surface->w, std::rand() % surface->h, 2 + std::rand() % 4, std::rand() % 5 - 2};

    Uint32 next = SDL_GetTicks();
    for (;;) {
        SDL_FillRect(surface, nullptr, background);
        for (int i = 0; i < sprites; ++i) {
            Box &b = flock[i];
            b.x += b.dx;
            b.y += b.dy;
            if (b.x >= surface->w) b.x = -kCellW;
            if (b.y < -kCellH / 2 || b.y > surface->h - kCellH / 2) b.dy = -b.dy;
            SDL_Rect r{b.x, b.y, kCellW, kCellH};
            SDL_FillRect(surface, &r, colour);
        }
        SDL_UpdateWindowSurface(window);

        next += Uint32(interval);
        for (;;) {
            int left = int(next - SDL_GetTicks());
            if (left <= 0) break;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, left) && e.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
        }
        // Far behind (the machine was busy): start counting again from now.
        if (int(SDL_GetTicks() - next) > 10 * interval) next = SDL_GetTicks();
    }
}
