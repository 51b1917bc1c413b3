#include "sdl/sdl_logs.h"

#include <SDL.h>

#include <cstdio>

namespace mekalo::SDLFuncs {

void myLogError(const char* path, const char* message) {
    std::FILE* file = std::fopen(path, "w");
    if (!file) return;
    std::fprintf(file, "%s%s\n", message, SDL_GetError());
    std::fclose(file);
}

}  // namespace mekalo::SDLFuncs
