// The SDL host's clipboard, SDL's own.
#include <SDL.h>

#include <string>

#include "platform/backend/sdl_host.h"

namespace platform::backend::sdl {

bool SetClipboardText(const char *utf8) { return SDL_SetClipboardText(utf8 ? utf8 : "") == 0; }

std::string GetClipboardText() {
    char *text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace platform::backend::sdl
