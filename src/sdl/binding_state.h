#pragma once
// Inside the binding only: the window system's headers, the binding's state
// and the rectangle arithmetic its parts share. Nothing outside src/sdl
// includes this file.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "sdl/sdl_audio.h"
#include "sdl/sdl_binding.h"
#include "sdl/sdl_printing.h"

struct SDL_SysWMinfo;

namespace mekalo::SDLFuncs {

// A rectangle in 64-bit arithmetic, so no sum of two 32-bit values wraps.
// Empty when w <= 0 or h <= 0.
struct Box {
    std::int64_t x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// A rectangle as callers pass it: x and y whole, w and h their low 16 bits
// read unsigned.
Box callerBox(int x, int y, int w, int h);
Box boxOf(const SDL_Rect& r);
Box intersect(const Box& a, const Box& b);
Box shifted(const Box& b, std::int64_t dx, std::int64_t dy);
// The window system's rectangle of a box that lies inside a surface; an empty
// box becomes {0, 0, 0, 0}.
SDL_Rect packBox(const Box& b);

// A sub-surface: a copy of its parent's record over the block of the parent's
// pixels that the asked-for rectangle covers, so the window system can never
// address a pixel outside the parent. The block's top-left pixel is the
// sub-surface's own (originX, originY), and (rootX, rootY) of root, the
// surface that owns the pixels: blits from a sub-surface read from root, so
// the window system never keeps blit state for the copy.
struct SubSurface {
    std::unique_ptr<SDL_Surface> view;
    int originX = 0, originY = 0;
    int width = 0, height = 0;  // as asked for
    SDL_Surface* root = nullptr;
    int rootX = 0, rootY = 0;
};

// How the binding's callers see a surface: their (x, y) is (x - originX,
// y - originY) of the window system's record.
struct Frame {
    int originX = 0, originY = 0;
    int width = 0, height = 0;
};

struct WmInfoDeleter {
    void operator()(SDL_SysWMinfo* info) const;
};

struct SdlBinding::State {
    State(SdlBinding& binding, LogFiles logs) : logs(logs), audio(logs), printer(binding, logs) {}

    // Writes the log when this binding writes logs (see myLogError).
    void log(const char* path, const char* message) const;

    const SubSurface* findSubSurface(const SDL_Surface* surface) const;
    Frame frameOf(const SDL_Surface* surface) const;

    LogFiles logs;
    SDL_Event event{};
    int mouseStatePosX = 0, mouseStatePosY = 0, mouseStateButtonMask = 0;
    Uint8 globalR = 0, globalG = 0, globalB = 0;
    std::unique_ptr<SDL_SysWMinfo, WmInfoDeleter> wmInfo;
    std::unordered_map<const SDL_Surface*, SubSurface> subSurfaces;
    // Every sub-surface gets a format version of its own: a blit mapping the
    // window system keeps for an earlier surface at the same address is then
    // seen as stale and rebuilt.
    unsigned nextViewVersion = 0x80000000u;
    Audio audio;
    Printer printer;
};

}  // namespace mekalo::SDLFuncs
