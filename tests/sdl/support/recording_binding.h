#pragma once
// A binding for tests of the layers above the window system. It draws for
// real into plain in-memory surfaces (through SdlBinding, which needs no
// window system for those), so a test can read back pixels; and it writes down
// every call that changes something, so a test can read back what was asked.
// The screen is such a surface too; mltSDL_Init and mltSDL_Quit start nothing;
// events, the modifier keys and the mouse come from the test. No log file is
// written.
//
// Calls are written down as text, surfaces by name ("screen"; "surface1",
// "surface2" ... for made and loaded ones; "sub1", "sub2" ... for
// sub-surfaces; "null"), pixel values in hexadecimal:
//   Init(32)  Quit()  SetVideoMode(800, 600, 32, 0) = screen
//   UpdateRect(screen, 0, 0, 800, 600)  WM_SetCaption(title, icon)
//   CreateRGBSurface(0, 8, 8, 32, 0xff0000, 0xff00, 0xff, 0) = surface1
//   LoadBMP(ui/a.bmp) = surface2 (or = null)  SaveBMP(surface1, bg.bmp)
//   FreeSurface(surface1)  LockSurface(screen)  UnlockSurface(screen)
//   MakeSubSurface(screen, 10, 5, 20, 20) = sub1  FreeSubSurface(sub1)
//   SetClipRect(sub1, 0, 0, 20, 20)  FillRect(sub1, 0, 0, 4, 4, 0xff0000)
//   BlitSurface(surface2, 0, 0, 16, 16, sub1, 4, 0, 16, 16)
//   PutPixel(sub1, 255, 0, 0, 1, 1)  EnableUNICODE(1)  EnableKeyRepeat(200, 10)
// Reads (getters, MapRGB, MUSTLOCK, GetPixel, events, input state) are not
// written down.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sdl/sdl_binding.h"
#include "sdl/support/test_events.h"

namespace mekalo::test {

class RecordingBinding final : public SDLFuncs::Binding {
public:
    RecordingBinding() = default;
    ~RecordingBinding() override;

    // -- What the test sets ---------------------------------------------------
    int initResult = 0;                            // what mltSDL_Init gives
    bool videoModeFails = false;                   // mltSDL_SetVideoMode then gives an empty handle
    int modState = 0;                              // what mltSDL_GetModState gives
    int mouseX = 0, mouseY = 0, mouseButtons = 0;  // what mltSDL_GetMouseState reads
    // Runs when mltSDL_WaitEvent finds no event queued; it may queue one, or
    // throw to leave an event loop. Still none afterwards: WaitEvent gives 0.
    std::function<void()> onWaitWithoutEvent;

    void queueEvent(const TestEvent& event) { events_.push_back(event); }
    std::size_t queuedEvents() const { return events_.size(); }

    // -- What the test reads --------------------------------------------------
    const std::vector<std::string>& calls() const { return calls_; }
    // The calls to one function, e.g. callsTo("FillRect").
    std::vector<std::string> callsTo(std::string_view name) const;
    void clearCalls() { calls_.clear(); }
    // The current screen surface, or null.
    SDL_Surface* screen() const { return screen_.get(); }
    // The name the calls give a surface.
    std::string nameOf(const SDL_Surface* surface) const;
    // The real binding that draws; its getters read the fake's surfaces.
    SDLFuncs::SdlBinding& drawing() { return real_; }

    // -- Binding ----------------------------------------------------------------
    int mltSDL_Init(std::uint32_t flags) override;
    void mltSDL_Quit() override;
    SDLFuncs::Surface mltSDL_SetVideoMode(int width, int height, int bitsPerPixel, std::uint32_t flags) override;
    void mltSDL_UpdateRect(SDL_Surface* screen, int x, int y, int w, int h) override;
    void mltSDL_WM_SetCaption(const std::string& title, const std::string& iconTitle) override;
    SDLFuncs::Surface mltSDL_CreateRGBSurface(std::uint32_t flags, int width, int height, int depth,
                                              std::uint32_t rMask, std::uint32_t gMask, std::uint32_t bMask,
                                              std::uint32_t aMask) override;
    void mltSDL_FreeSurface(SDL_Surface* surface) override;
    int mltSDL_MUSTLOCK(SDL_Surface* surface) override { return real_.mltSDL_MUSTLOCK(surface); }
    int mltSDL_LockSurface(SDL_Surface* surface) override;
    void mltSDL_UnlockSurface(SDL_Surface* surface) override;
    SDLFuncs::Surface mltSDL_LoadBMP(const std::string& fileName) override;
    void mltSDL_SaveBMP(SDL_Surface* surface, const std::string& fileName) override;
    SDL_PixelFormat* mltSDLSurface_GetFormat(SDL_Surface* s) override { return real_.mltSDLSurface_GetFormat(s); }
    void* mltSDLSurface_GetPixels(SDL_Surface* s) override { return real_.mltSDLSurface_GetPixels(s); }
    int mltSDLSurface_GetPitch(SDL_Surface* s) override { return real_.mltSDLSurface_GetPitch(s); }
    int mltSDLSurface_GetWidth(SDL_Surface* s) override { return real_.mltSDLSurface_GetWidth(s); }
    int mltSDLSurface_GetHeight(SDL_Surface* s) override { return real_.mltSDLSurface_GetHeight(s); }
    int mltSDLSurface_GetClipMinX(SDL_Surface* s) override { return real_.mltSDLSurface_GetClipMinX(s); }
    int mltSDLSurface_GetClipMinY(SDL_Surface* s) override { return real_.mltSDLSurface_GetClipMinY(s); }
    int mltSDLSurface_GetClipMaxX(SDL_Surface* s) override { return real_.mltSDLSurface_GetClipMaxX(s); }
    int mltSDLSurface_GetClipMaxY(SDL_Surface* s) override { return real_.mltSDLSurface_GetClipMaxY(s); }
    int mltSDL_SetClipRect(SDL_Surface* surface, int x, int y, int w, int h) override;
    int mltSDL_FillRect(SDL_Surface* surface, int x, int y, int w, int h, std::uint32_t pixel) override;
    int mltSDL_BlitSurface(SDL_Surface* source, int sx, int sy, int sw, int sh, SDL_Surface* destination, int dx,
                           int dy, int dw, int dh) override;
    std::uint32_t mltSDL_MapRGB(SDL_PixelFormat* format, int r, int g, int b) override {
        return real_.mltSDL_MapRGB(format, r, g, b);
    }
    SDLFuncs::Surface mltQor_MakeSubSurface(SDL_Surface* parent, int x, int y, int w, int h) override;
    void mltQor_FreeSubSurface(SDL_Surface* subSurface) override;
    void mltQor_PutPixel(SDL_Surface* surface, int r, int g, int b, int x, int y) override;
    std::uint32_t mltQor_GetPixel(SDL_Surface* surface, int x, int y) override {
        return real_.mltQor_GetPixel(surface, x, y);
    }
    int mltSDL_PollEvent() override;
    int mltSDL_WaitEvent() override;
    int mltSDL_GetEventType() override;
    int mltSDL_GetKeyboard_Which() override;
    int mltSDL_GetKeyboard_State() override;
    int mltSDL_GetKeyboard_KeySymScancode() override;
    int mltSDL_GetKeyboard_KeySymKey() override { return event_.sym; }
    int mltSDL_GetKeyboard_KeySymMod() override { return event_.mod; }
    int mltSDL_GetKeyboard_KeySymUnicode() override;
    int mltSDL_GetMouseMotion_Which() override;
    int mltSDL_GetMouseMotion_State() override;
    int mltSDL_GetMouseMotion_X() override;
    int mltSDL_GetMouseMotion_Y() override;
    int mltSDL_GetMouseMotion_XRel() override;
    int mltSDL_GetMouseMotion_YRel() override;
    int mltSDL_GetMouseButton_Which() override;
    int mltSDL_GetMouseButton_Button() override;
    int mltSDL_GetMouseButton_State() override;
    int mltSDL_GetMouseButton_X() override;
    int mltSDL_GetMouseButton_Y() override;
    int mltSDL_GetModState() override { return modState; }
    int mltSDL_EnableUNICODE(int flag) override;
    int mltSDL_EnableKeyRepeat(int delayMs, int intervalMs) override;
    int mltSDL_GetMouseState() override;
    int mltSDL_GetMouseStateButtonMask() override { return keptMouseButtons_; }
    int mltSDL_GetMouseStatePosX() override { return keptMouseX_; }
    int mltSDL_GetMouseStatePosY() override { return keptMouseY_; }

private:
    void record(std::string call) { calls_.push_back(std::move(call)); }
    // Takes a surface the real binding made over, under a new name.
    SDL_Surface* adopt(SDLFuncs::Surface made, const char* kind);
    void forget(const SDL_Surface* surface) { names_.erase(surface); }

    SDLFuncs::SdlBinding real_{SDLFuncs::LogFiles::Skip};
    SDLFuncs::Surface screen_;
    std::map<const SDL_Surface*, std::string> names_;
    std::map<std::string, int, std::less<>> counters_;
    std::vector<std::string> calls_;
    std::deque<TestEvent> events_;
    TestEvent event_;
    int unicode_ = 0;
    int keptMouseX_ = 0, keptMouseY_ = 0, keptMouseButtons_ = 0;
};

}  // namespace mekalo::test
