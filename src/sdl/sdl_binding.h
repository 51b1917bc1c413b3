#pragma once
// The real binding over SDL 1.2, and the rest of the layer that the program
// itself does not call: subsystems, video queries, colour keys and alpha, the
// colour decomposition, the event queue's own controls, window-manager
// information, versions, the small constants, the sound player, printing and
// the image-file loader.
//
// The binding keeps the one event, the last mouse state, the last colour
// decomposition, the sub-surfaces it made, the sound player and the printer;
// one binding serves the program.
// Surfaces work without mltSDL_Init; the screen, the events and the input
// state need it.

#include <cstdint>
#include <memory>

#include "sdl/binding.h"
#include "sdl/sdl_logs.h"

namespace mekalo::SDLFuncs {

class Audio;
class Printer;

class SdlBinding final : public Binding {
public:
    explicit SdlBinding(LogFiles logs = LogFiles::Write);
    ~SdlBinding() override;
    SdlBinding(const SdlBinding&) = delete;
    SdlBinding& operator=(const SdlBinding&) = delete;

    // Binding
    int mltSDL_Init(std::uint32_t flags) override;
    void mltSDL_Quit() override;
    Surface mltSDL_SetVideoMode(int width, int height, int bitsPerPixel, std::uint32_t flags) override;
    void mltSDL_UpdateRect(SDL_Surface* screen, int x, int y, int w, int h) override;
    void mltSDL_WM_SetCaption(const std::string& title, const std::string& iconTitle) override;
    Surface mltSDL_CreateRGBSurface(std::uint32_t flags, int width, int height, int depth, std::uint32_t rMask,
                                    std::uint32_t gMask, std::uint32_t bMask, std::uint32_t aMask) override;
    void mltSDL_FreeSurface(SDL_Surface* surface) override;
    int mltSDL_MUSTLOCK(SDL_Surface* surface) override;
    int mltSDL_LockSurface(SDL_Surface* surface) override;
    void mltSDL_UnlockSurface(SDL_Surface* surface) override;
    Surface mltSDL_LoadBMP(const std::string& fileName) override;
    void mltSDL_SaveBMP(SDL_Surface* surface, const std::string& fileName) override;
    SDL_PixelFormat* mltSDLSurface_GetFormat(SDL_Surface* surface) override;
    void* mltSDLSurface_GetPixels(SDL_Surface* surface) override;
    int mltSDLSurface_GetPitch(SDL_Surface* surface) override;
    int mltSDLSurface_GetWidth(SDL_Surface* surface) override;
    int mltSDLSurface_GetHeight(SDL_Surface* surface) override;
    int mltSDLSurface_GetClipMinX(SDL_Surface* surface) override;
    int mltSDLSurface_GetClipMinY(SDL_Surface* surface) override;
    int mltSDLSurface_GetClipMaxX(SDL_Surface* surface) override;
    int mltSDLSurface_GetClipMaxY(SDL_Surface* surface) override;
    int mltSDL_SetClipRect(SDL_Surface* surface, int x, int y, int w, int h) override;
    int mltSDL_FillRect(SDL_Surface* surface, int x, int y, int w, int h, std::uint32_t pixel) override;
    int mltSDL_BlitSurface(SDL_Surface* source, int sx, int sy, int sw, int sh, SDL_Surface* destination, int dx,
                           int dy, int dw, int dh) override;
    std::uint32_t mltSDL_MapRGB(SDL_PixelFormat* format, int r, int g, int b) override;
    Surface mltQor_MakeSubSurface(SDL_Surface* parent, int x, int y, int w, int h) override;
    void mltQor_FreeSubSurface(SDL_Surface* subSurface) override;
    void mltQor_PutPixel(SDL_Surface* surface, int r, int g, int b, int x, int y) override;
    std::uint32_t mltQor_GetPixel(SDL_Surface* surface, int x, int y) override;
    int mltSDL_PollEvent() override;
    int mltSDL_WaitEvent() override;
    int mltSDL_GetEventType() override;
    int mltSDL_GetKeyboard_Which() override;
    int mltSDL_GetKeyboard_State() override;
    int mltSDL_GetKeyboard_KeySymScancode() override;
    int mltSDL_GetKeyboard_KeySymKey() override;
    int mltSDL_GetKeyboard_KeySymMod() override;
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
    int mltSDL_GetModState() override;
    int mltSDL_EnableUNICODE(int flag) override;
    int mltSDL_EnableKeyRepeat(int delayMs, int intervalMs) override;
    int mltSDL_GetMouseState() override;
    int mltSDL_GetMouseStateButtonMask() override;
    int mltSDL_GetMouseStatePosX() override;
    int mltSDL_GetMouseStatePosY() override;

    // -- Start-up and video, not used by the program --------------------------
    // A negative result writes "SDL_InitSubSystem.log". Quitting the audio
    // subsystem (flag 0x10) ends the sound player first, as mltSDL_Quit does.
    int mltSDL_InitSubSystem(std::uint32_t flags);
    void mltSDL_QuitSubSystem(std::uint32_t flags);
    Surface mltSDL_GetVideoSurface();
    int mltSDL_VideoModeOK(int width, int height, int bitsPerPixel, std::uint32_t flags);
    int mltSDL_Flip(SDL_Surface* screen);
    // The window system's older name for mltSDL_CreateRGBSurface.
    Surface mltSDL_AllocSurface(std::uint32_t flags, int width, int height, int depth, std::uint32_t rMask,
                                std::uint32_t gMask, std::uint32_t bMask, std::uint32_t aMask);
    int mltSDLSurface_GetRefCount(SDL_Surface* surface);
    int mltSDL_GetAppState();
    void mltSDL_Delay(int milliseconds);
    int mltSDL_GetTicks();

    // -- Window-manager information -------------------------------------------
    // Asks with the given version; 1 when the window system answered, else 0.
    int mltSDL_GetWMInfo(int major, int minor, int patch);
    int mltSDL_GetWMInfoMajor();
    int mltSDL_GetWMInfoMinor();
    int mltSDL_GetWMInfoPatch();
    // 1 when the last answer came from an X11 window system.
    int mltSDL_GetWMInfoTYPE();
    // This build knows no Windows window system: there is no window handle.
    int mltSDL_GetWMInfoWin32Window() { return 0; }

    // -- Colours, not used by the program --------------------------------------
    // Decomposes a pixel value; the components are read with the three getters.
    void mltSDL_GetRGB(std::uint32_t pixel, SDL_PixelFormat* format);
    int mltSDL_GetRGB_R();
    int mltSDL_GetRGB_G();
    int mltSDL_GetRGB_B();
    // The whole 32-bit key is passed on.
    int mltSDL_SetColorKey(SDL_Surface* surface, std::uint32_t flags, std::uint32_t key);
    // The alpha is cut to its low 8 bits.
    int mltSDL_SetAlpha(SDL_Surface* surface, std::uint32_t flags, int alpha);

    // -- Events, not used by the program ----------------------------------------
    void mltSDL_PumpEvents();
    // The number of quit events waiting, or -1.
    int mltSDL_QuitRequested();
    // Installs a filter that keeps every event.
    void mltSDL_SetEventFilterDefault();
    // The type is cut to its low 8 bits; gives the low 8 bits of the answer.
    int mltSDL_EventState(int type, int state);
    // The one kept event, for the compact event interface below.
    const SDL_Event* mltGlobalEvent() const;

    // -- Sound, printing and image files, not used by the program -------------
    // The sound player (sdl/sdl_audio.h); mltSDL_Quit and the binding's end
    // end it too.
    Audio& audio();
    // The printing calls (sdl/sdl_printing.h).
    Printer& printer();
    // Loads nothing: writes "SDLImage_IMG_Load.log" ("Could not open Image
    // file: " and the name) and gives an empty handle.
    Surface mlSDLImage_IMG_Load(const std::string& fileName);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// -- Stateless parts of the layer ------------------------------------------------

// The window-system version the layer is built against: 1, 2, 0.
int mltSDL_getVERSIONMajor();
int mltSDL_getVERSIONMinor();
int mltSDL_getVERSIONPatch();
// a * 1000 + b * 100 + c.
int mltSDL_VERSIONNUM(int a, int b, int c);

// Does nothing.
void mltQor_ExecuteFile();

// The bits of x as a 32-bit float, rounded in the processor's current rounding
// mode (to nearest, ties to even, unless changed): 1.0 gives 0x3F800000.
std::uint32_t mltNumericRepPrimitivesRealToWord32(double x);

// One member of a pixel format each.
int mltSDLPixelFormat_GetBitsPerPixel(SDL_PixelFormat* format);
int mltSDLPixelFormat_GetBytesPerPixel(SDL_PixelFormat* format);
int mltSDLPixelFormat_GetRloss(SDL_PixelFormat* format);
int mltSDLPixelFormat_GetGloss(SDL_PixelFormat* format);
int mltSDLPixelFormat_GetBloss(SDL_PixelFormat* format);
int mltSDLPixelFormat_GetAloss(SDL_PixelFormat* format);
int mltSDLPixelFormat_GetRshift(SDL_PixelFormat* format);
int mltSDLPixelFormat_GetGshift(SDL_PixelFormat* format);
int mltSDLPixelFormat_GetBshift(SDL_PixelFormat* format);
int mltSDLPixelFormat_GetAshift(SDL_PixelFormat* format);
std::uint32_t mltSDLPixelFormat_GetRmask(SDL_PixelFormat* format);
std::uint32_t mltSDLPixelFormat_GetGmask(SDL_PixelFormat* format);
std::uint32_t mltSDLPixelFormat_GetBmask(SDL_PixelFormat* format);
std::uint32_t mltSDLPixelFormat_GetAmask(SDL_PixelFormat* format);
std::uint32_t mltSDLPixelFormat_GetColorKey(SDL_PixelFormat* format);
int mltSDLPixelFormat_GetAlpha(SDL_PixelFormat* format);

// One member of a cursor each.
int mltSDL_getCursorAreaX(SDL_Cursor* cursor);
int mltSDL_getCursorAreaY(SDL_Cursor* cursor);
int mltSDL_getCursorAreaW(SDL_Cursor* cursor);
int mltSDL_getCursorAreaH(SDL_Cursor* cursor);
int mltSDL_CursorGetHotX(SDL_Cursor* cursor);
int mltSDL_CursorGetHotY(SDL_Cursor* cursor);

// The compact event interface: an event code and one value per event.
//   key down 2 / key up 3: the key symbol; mouse motion 4: 0;
//   button down 5 / button up 6: the button 1..5 (others 0); quit 10: 0;
//   any other event, and null: code 0, value 0.
int mltQor_EventCode(const SDL_Event* event);
int mltQor_EventValue(const SDL_Event* event);

// The keys where a Danish keyboard has Æ, Ø and Å: 59, 39, 91.
int mltQor_DanishAE();
int mltQor_DanishOE();
int mltQor_DanishAA();

}  // namespace mekalo::SDLFuncs
