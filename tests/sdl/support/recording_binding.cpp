/*
 * Stands in for the real binding in tests. Video, surface, drawing and keyboard-setting calls are
 * written as text records such as "FillRect(surface1, 0, 0, 3, 2, 0xff)", while surface work is
 * passed on to the binding held in real_. Surfaces get stable names from their kind and a counter,
 * so records do not depend on pointer values, and callsTo picks out the records of one call.
 * Events come from a queue the tests fill, and the getters cut the kept event to the widths the
 * window system uses. The screen is held here, replaced by each SetVideoMode and dropped at Quit.
 */
#include "sdl/support/recording_binding.h"

#include <cstdint>
#include <cstdio>

namespace mekalo::test {

using SDLFuncs::Surface;

namespace {

// Lower-case hex with no padding: 0xFF0000 gives "0xff0000". 16 characters hold the longest,
// "0xffffffff", and its terminator.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

// "a, b, c" of the numbers.
template <class... Numbers>
std::string list(Numbers... numbers) {
    // The separator goes before every number but the first: list(64, 48, 32) gives "64, 48, 32".
    std::string text;
    ((text += (text.empty() ? "" : ", ") + std::to_string(numbers)), ...);
    return text;
}

}  // namespace

RecordingBinding::~RecordingBinding() = default;

std::vector<std::string> RecordingBinding::callsTo(std::string_view name) const {
    std::vector<std::string> found;
    // The name must be followed at once by '(', so callsTo("Lock") does not pick up
    // "LockSurface(...)".
    for (const std::string& call : calls_)
        if (call.size() > name.size() && call.compare(0, name.size(), name) == 0 && call[name.size()] == '(')
            found.push_back(call);
    return found;
}

std::string RecordingBinding::nameOf(const SDL_Surface* surface) const {
    if (!surface) return "null";
    auto it = names_.find(surface);
    // Gives "null" for a null pointer and "unknown" for one this binding never named.
    return it == names_.end() ? "unknown" : it->second;
}

SDL_Surface* RecordingBinding::adopt(Surface made, const char* kind) {
    // Takes the surface out of the handle and names it by kind and count. The first "surface" is
    // surface1 and the next surface2, while "sub" is counted separately. A null result gets no
    // name.
    SDL_Surface* surface = made.release();
    if (surface) names_[surface] = kind + std::to_string(++counters_[kind]);
    return surface;
}

// ---------------------------------------------------------------------------
// Start-up and video.

int RecordingBinding::mltSDL_Init(std::uint32_t flags) {
    record("Init(" + std::to_string(flags) + ")");
    return initResult;
}

void RecordingBinding::mltSDL_Quit() {
    record("Quit()");
    forget(screen_.get());
    screen_.reset();
}

Surface RecordingBinding::mltSDL_SetVideoMode(int width, int height, int bitsPerPixel, std::uint32_t flags) {
    // The call text is built first and recorded last, so the record ends with the new screen's
    // name, or null when videoModeFails is set.
    std::string call = "SetVideoMode(" + list(width, height, bitsPerPixel, flags) + ")";
    // A new mode replaces the screen, as the window system does.
    forget(screen_.get());
    screen_.reset();
    // The screen is a plain surface made through real_, with zero masks, at the requested size and
    // depth.
    if (!videoModeFails) screen_ = real_.mltSDL_CreateRGBSurface(0, width, height, bitsPerPixel, 0, 0, 0, 0);
    if (screen_) names_[screen_.get()] = "screen";
    record(call + " = " + nameOf(screen_.get()));
    // Handed out borrowed: screen_ keeps ownership, so the caller's handle does not free it.
    return Surface::borrowed(screen_.get());
}

void RecordingBinding::mltSDL_UpdateRect(SDL_Surface* screen, int x, int y, int w, int h) {
    record("UpdateRect(" + nameOf(screen) + ", " + list(x, y, w, h) + ")");
}

void RecordingBinding::mltSDL_WM_SetCaption(const std::string& title, const std::string& iconTitle) {
    record("WM_SetCaption(" + title + ", " + iconTitle + ")");
}

// ---------------------------------------------------------------------------
// Surfaces.

Surface RecordingBinding::mltSDL_CreateRGBSurface(std::uint32_t flags, int width, int height, int depth,
                                                  std::uint32_t rMask, std::uint32_t gMask, std::uint32_t bMask,
                                                  std::uint32_t aMask) {
    // The surface is named before it is recorded, so the record shows surface1 rather than
    // unknown. Flags and masks appear in hex.
    SDL_Surface* made = adopt(real_.mltSDL_CreateRGBSurface(flags, width, height, depth, rMask, gMask, bMask, aMask),
                              "surface");
    record("CreateRGBSurface(" + hex(flags) + ", " + list(width, height, depth) + ", " + hex(rMask) + ", " +
           hex(gMask) + ", " + hex(bMask) + ", " + hex(aMask) + ") = " + nameOf(made));
    // Handed back owned and tied to this binding, not to real_.
    return Surface::owned(*this, made);
}

void RecordingBinding::mltSDL_FreeSurface(SDL_Surface* surface) {
    record("FreeSurface(" + nameOf(surface) + ")");
    // A free of the screen is recorded but not carried out, and screen_ keeps the surface.
    if (surface == screen_.get()) return;  // the screen goes with the video mode
    forget(surface);
    real_.mltSDL_FreeSurface(surface);
}

int RecordingBinding::mltSDL_LockSurface(SDL_Surface* surface) {
    record("LockSurface(" + nameOf(surface) + ")");
    return real_.mltSDL_LockSurface(surface);
}

void RecordingBinding::mltSDL_UnlockSurface(SDL_Surface* surface) {
    record("UnlockSurface(" + nameOf(surface) + ")");
    real_.mltSDL_UnlockSurface(surface);
}

Surface RecordingBinding::mltSDL_LoadBMP(const std::string& fileName) {
    SDL_Surface* loaded = adopt(real_.mltSDL_LoadBMP(fileName), "surface");
    record("LoadBMP(" + fileName + ") = " + nameOf(loaded));
    return Surface::owned(*this, loaded);
}

void RecordingBinding::mltSDL_SaveBMP(SDL_Surface* surface, const std::string& fileName) {
    record("SaveBMP(" + nameOf(surface) + ", " + fileName + ")");
    real_.mltSDL_SaveBMP(surface, fileName);
}

// ---------------------------------------------------------------------------
// Drawing.

int RecordingBinding::mltSDL_SetClipRect(SDL_Surface* surface, int x, int y, int w, int h) {
    record("SetClipRect(" + nameOf(surface) + ", " + list(x, y, w, h) + ")");
    return real_.mltSDL_SetClipRect(surface, x, y, w, h);
}

int RecordingBinding::mltSDL_FillRect(SDL_Surface* surface, int x, int y, int w, int h, std::uint32_t pixel) {
    record("FillRect(" + nameOf(surface) + ", " + list(x, y, w, h) + ", " + hex(pixel) + ")");
    return real_.mltSDL_FillRect(surface, x, y, w, h, pixel);
}

int RecordingBinding::mltSDL_BlitSurface(SDL_Surface* source, int sx, int sy, int sw, int sh, SDL_Surface* destination,
                                         int dx, int dy, int dw, int dh) {
    record("BlitSurface(" + nameOf(source) + ", " + list(sx, sy, sw, sh) + ", " + nameOf(destination) + ", " +
           list(dx, dy, dw, dh) + ")");
    return real_.mltSDL_BlitSurface(source, sx, sy, sw, sh, destination, dx, dy, dw, dh);
}

Surface RecordingBinding::mltQor_MakeSubSurface(SDL_Surface* parent, int x, int y, int w, int h) {
    SDL_Surface* made = adopt(real_.mltQor_MakeSubSurface(parent, x, y, w, h), "sub");
    record("MakeSubSurface(" + nameOf(parent) + ", " + list(x, y, w, h) + ") = " + nameOf(made));
    return Surface::subSurface(*this, made);
}

void RecordingBinding::mltQor_FreeSubSurface(SDL_Surface* subSurface) {
    record("FreeSubSurface(" + nameOf(subSurface) + ")");
    forget(subSurface);
    real_.mltQor_FreeSubSurface(subSurface);
}

void RecordingBinding::mltQor_PutPixel(SDL_Surface* surface, int r, int g, int b, int x, int y) {
    record("PutPixel(" + nameOf(surface) + ", " + list(r, g, b, x, y) + ")");
    real_.mltQor_PutPixel(surface, r, g, b, x, y);
}

// ---------------------------------------------------------------------------
// Events, cut to the widths the window system keeps them in.

int RecordingBinding::mltSDL_PollEvent() {
    // First in, first out. On an empty queue it answers 0 and leaves event_ as it was, so the
    // getters still read the last event.
    if (events_.empty()) return 0;
    event_ = events_.front();
    events_.pop_front();
    return 1;
}

int RecordingBinding::mltSDL_WaitEvent() {
    // When nothing waits, the hook onWaitWithoutEvent may push an event. Without one, the poll
    // answers 0 instead of blocking.
    if (events_.empty() && onWaitWithoutEvent) onWaitWithoutEvent();
    return mltSDL_PollEvent();
}

// Each getter casts to the width the window system keeps. Type, which, state, scancode and button
// become 8 bits, and unicode, x and y become unsigned 16 bits, so a stored -1 reads 65535.
int RecordingBinding::mltSDL_GetEventType() { return static_cast<std::uint8_t>(event_.type); }
int RecordingBinding::mltSDL_GetKeyboard_Which() { return static_cast<std::uint8_t>(event_.which); }
int RecordingBinding::mltSDL_GetKeyboard_State() { return static_cast<std::uint8_t>(event_.state); }
int RecordingBinding::mltSDL_GetKeyboard_KeySymScancode() { return static_cast<std::uint8_t>(event_.scancode); }
int RecordingBinding::mltSDL_GetKeyboard_KeySymUnicode() { return static_cast<std::uint16_t>(event_.unicode); }
int RecordingBinding::mltSDL_GetMouseMotion_Which() { return static_cast<std::uint8_t>(event_.which); }
int RecordingBinding::mltSDL_GetMouseMotion_State() { return static_cast<std::uint8_t>(event_.state); }
int RecordingBinding::mltSDL_GetMouseMotion_X() { return static_cast<std::uint16_t>(event_.x); }
int RecordingBinding::mltSDL_GetMouseMotion_Y() { return static_cast<std::uint16_t>(event_.y); }
// Relative moves are signed 16 bits: 65533 reads -3, and 300 stays 300.
int RecordingBinding::mltSDL_GetMouseMotion_XRel() { return static_cast<std::int16_t>(event_.xrel); }
int RecordingBinding::mltSDL_GetMouseMotion_YRel() { return static_cast<std::int16_t>(event_.yrel); }
int RecordingBinding::mltSDL_GetMouseButton_Which() { return static_cast<std::uint8_t>(event_.which); }
int RecordingBinding::mltSDL_GetMouseButton_Button() { return static_cast<std::uint8_t>(event_.button); }
int RecordingBinding::mltSDL_GetMouseButton_State() { return static_cast<std::uint8_t>(event_.state); }
int RecordingBinding::mltSDL_GetMouseButton_X() { return static_cast<std::uint16_t>(event_.x); }
int RecordingBinding::mltSDL_GetMouseButton_Y() { return static_cast<std::uint16_t>(event_.y); }

// ---------------------------------------------------------------------------
// Input state.

int RecordingBinding::mltSDL_EnableUNICODE(int flag) {
    record("EnableUNICODE(" + std::to_string(flag) + ")");
    int previous = unicode_;
    // Any non-zero flag, -1 included, turns the setting on. The answer is the setting from before
    // the call.
    unicode_ = flag != 0 ? 1 : 0;
    return previous;
}

int RecordingBinding::mltSDL_EnableKeyRepeat(int delayMs, int intervalMs) {
    record("EnableKeyRepeat(" + list(delayMs, intervalMs) + ")");
    return 0;
}

int RecordingBinding::mltSDL_GetMouseState() {
    keptMouseX_ = mouseX;
    keptMouseY_ = mouseY;
    // The public fields are copied into the kept ones. The buttons are cut to their low byte, so
    // 0x105 is kept and answered as 0x05.
    keptMouseButtons_ = mouseButtons & 0xFF;
    return keptMouseButtons_;
}

}  // namespace mekalo::test
