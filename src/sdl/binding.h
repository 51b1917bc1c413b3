#pragma once
// The program's one door to the screen, the keyboard and the mouse.
//
// Binding is what the layers above call: start-up and shut-down, the video
// mode, surfaces and their pixels, drawing, events and input state. The real
// binding (SdlBinding, sdl/sdl_binding.h) goes to the window system; tests may
// hand the toolkit a recording fake instead. Every call keeps the name the
// program knows it by.
//
// Arguments are plain integers; a rectangle is four of them, x, y, w, h:
//   - x and y are taken whole;
//   - w and h are read as unsigned 16-bit widths (their low 16 bits), so a
//     width of -1 means 65535 and reaches the right edge of any clip;
//   - the rectangle is cut to the surface and its clip rectangle in full
//     integer arithmetic before it reaches the window system, so a rectangle
//     far outside a surface draws nothing instead of wrapping back onto it.
//
// Sub-surfaces (mltQor_MakeSubSurface) are views of a block of another
// surface's pixels with their own origin and clip rectangle. The origin stays
// where it was asked for, also outside the parent (a child at x = -5 draws
// its column 5 at the parent's column 0), but a sub-surface reaches only the
// part of its rectangle that lies inside the parent: its initial clip is that
// part, every clip rectangle set later is cut to it, and fills, blits and
// pixel calls never address a pixel outside it. A sub-surface wholly outside
// its parent draws nothing. It must not outlive its parent.
//
// Surfaces that a call makes come back in Surface handles that release them
// the way they were made; the screen's handle owns nothing (the window system
// frees the screen). A handle must not outlive the binding that made it.

#include <cstdint>
#include <string>

#include "sdl/sdl_types.h"

namespace mekalo::SDLFuncs {

// The event types mltSDL_GetEventType gives.
inline constexpr int kActiveEvent = 1;
inline constexpr int kKeyDown = 2;
inline constexpr int kKeyUp = 3;
inline constexpr int kMouseMotion = 4;
inline constexpr int kMouseButtonDown = 5;
inline constexpr int kMouseButtonUp = 6;
inline constexpr int kQuit = 12;

class Binding;

// Owns one surface, or borrows the screen. Move-only.
class Surface {
public:
    Surface() = default;
    ~Surface() { reset(); }
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // A surface made with mltSDL_CreateRGBSurface or mltSDL_LoadBMP: freed
    // with binding.mltSDL_FreeSurface. A null surface gives an empty handle.
    static Surface owned(Binding& binding, SDL_Surface* surface);
    // A sub-surface: released with binding.mltQor_FreeSubSurface.
    static Surface subSurface(Binding& binding, SDL_Surface* surface);
    // A surface someone else frees (the screen).
    static Surface borrowed(SDL_Surface* surface);

    SDL_Surface* get() const { return surface_; }
    explicit operator bool() const { return surface_ != nullptr; }
    bool ownsSurface() const { return release_ != Release::Never; }

    // Releases the surface now (as the destructor would) and empties the handle.
    void reset() noexcept;
    // Empties the handle without releasing; the caller takes the surface over.
    SDL_Surface* release() noexcept;

private:
    enum class Release { Never, FreeSurface, FreeSubSurface };
    Surface(Binding* binding, SDL_Surface* surface, Release release)
        : binding_(binding), surface_(surface), release_(surface ? release : Release::Never) {}

    Binding* binding_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    Release release_ = Release::Never;
};

class Binding {
public:
    virtual ~Binding() = default;

    // -- Start-up and video ----------------------------------------------

    // Starts the window system with the subsystem flags (32: video). A
    // negative result means it could not start; "SDL_Init.log" then holds
    // "Could not initialize SDL: " and the reason.
    virtual int mltSDL_Init(std::uint32_t flags) = 0;
    virtual void mltSDL_Quit() = 0;
    // The screen surface (a borrowed handle), or an empty handle when the mode
    // cannot be set.
    virtual Surface mltSDL_SetVideoMode(int width, int height, int bitsPerPixel, std::uint32_t flags) = 0;
    // Presents a rectangle of the screen; the integers are passed whole, and
    // all four zero present the whole screen.
    virtual void mltSDL_UpdateRect(SDL_Surface* screen, int x, int y, int w, int h) = 0;
    virtual void mltSDL_WM_SetCaption(const std::string& title, const std::string& iconTitle) = 0;

    // -- Surfaces ----------------------------------------------------------

    // A new surface with every pixel zero, or an empty handle.
    virtual Surface mltSDL_CreateRGBSurface(std::uint32_t flags, int width, int height, int depth, std::uint32_t rMask,
                                            std::uint32_t gMask, std::uint32_t bMask, std::uint32_t aMask) = 0;
    // Frees a surface this binding made (handles do it for their owners).
    // Given a sub-surface, it releases only the sub-surface's own record.
    virtual void mltSDL_FreeSurface(SDL_Surface* surface) = 0;
    // 1 when the surface must be locked before its pixels are touched.
    virtual int mltSDL_MUSTLOCK(SDL_Surface* surface) = 0;
    virtual int mltSDL_LockSurface(SDL_Surface* surface) = 0;
    virtual void mltSDL_UnlockSurface(SDL_Surface* surface) = 0;
    // The BMP file as a new surface, or an empty handle after writing
    // "SDL_LoadBMP.log" ("Could not load BMP file: " and the reason).
    virtual Surface mltSDL_LoadBMP(const std::string& fileName) = 0;
    // Writes the surface as a BMP file; a failure is silent.
    virtual void mltSDL_SaveBMP(SDL_Surface* surface, const std::string& fileName) = 0;

    // -- Surface getters -----------------------------------------------------
    // For a sub-surface: width and height as asked for, the clip rectangle in
    // its own coordinates, and pixels and pitch of the block it can reach:
    // the clip rectangle it was made with, so the pixels start at its own
    // (0, 0) unless it sticks out of its parent to the left or the top.

    virtual SDL_PixelFormat* mltSDLSurface_GetFormat(SDL_Surface* surface) = 0;
    virtual void* mltSDLSurface_GetPixels(SDL_Surface* surface) = 0;
    virtual int mltSDLSurface_GetPitch(SDL_Surface* surface) = 0;
    virtual int mltSDLSurface_GetWidth(SDL_Surface* surface) = 0;
    virtual int mltSDLSurface_GetHeight(SDL_Surface* surface) = 0;
    virtual int mltSDLSurface_GetClipMinX(SDL_Surface* surface) = 0;
    virtual int mltSDLSurface_GetClipMinY(SDL_Surface* surface) = 0;
    // The clip rectangle's width and height (not its right and bottom edges).
    virtual int mltSDLSurface_GetClipMaxX(SDL_Surface* surface) = 0;
    virtual int mltSDLSurface_GetClipMaxY(SDL_Surface* surface) = 0;

    // -- Drawing -------------------------------------------------------------

    // Sets the clip rectangle, cut to what the surface can reach; 1 when some
    // of it is left, 0 when it is empty.
    virtual int mltSDL_SetClipRect(SDL_Surface* surface, int x, int y, int w, int h) = 0;
    // Fills the rectangle, cut to the clip rectangle. 0, or -1 on failure.
    virtual int mltSDL_FillRect(SDL_Surface* surface, int x, int y, int w, int h, std::uint32_t pixel) = 0;
    // Copies the source rectangle (cut to the source) to (dx, dy) of the
    // destination, cut to the destination's clip rectangle; dw and dh play no
    // part. From a source with per-pixel alpha the colour is blended and the
    // destination's alpha is kept. 0, or -1 on failure.
    virtual int mltSDL_BlitSurface(SDL_Surface* source, int sx, int sy, int sw, int sh, SDL_Surface* destination,
                                   int dx, int dy, int dw, int dh) = 0;
    // The pixel value of a colour; each component is cut to its low 8 bits.
    virtual std::uint32_t mltSDL_MapRGB(SDL_PixelFormat* format, int r, int g, int b) = 0;

    // A view of (x, y, w, h) of the parent (see the top of this file), whose
    // clip rectangle is the part inside the parent. Never null for a parent.
    virtual Surface mltQor_MakeSubSurface(SDL_Surface* parent, int x, int y, int w, int h) = 0;
    // Releases a sub-surface's record, never the shared pixels; null and
    // surfaces that are not sub-surfaces are ignored.
    virtual void mltQor_FreeSubSurface(SDL_Surface* subSurface) = 0;

    // One pixel at (x, y), locking around it when the surface needs it. A
    // pixel outside what the surface can reach is neither written nor read
    // (mltQor_GetPixel gives 0 for it); a failed lock draws nothing, and
    // mltQor_GetPixel returns the lock's -1.
    virtual void mltQor_PutPixel(SDL_Surface* surface, int r, int g, int b, int x, int y) = 0;
    virtual std::uint32_t mltQor_GetPixel(SDL_Surface* surface, int x, int y) = 0;

    // -- Events --------------------------------------------------------------
    // The binding keeps one event: poll and wait overwrite it, the getters
    // read its members whatever its type (read the type first).

    // 1 when an event was taken, 0 when none was waiting (the kept event is
    // then left as it was).
    virtual int mltSDL_PollEvent() = 0;
    // Blocks until an event arrives: 1, or 0 on an error.
    virtual int mltSDL_WaitEvent() = 0;
    // One of the event types above, or another of the window system's.
    virtual int mltSDL_GetEventType() = 0;
    virtual int mltSDL_GetKeyboard_Which() = 0;
    virtual int mltSDL_GetKeyboard_State() = 0;
    virtual int mltSDL_GetKeyboard_KeySymScancode() = 0;
    virtual int mltSDL_GetKeyboard_KeySymKey() = 0;
    virtual int mltSDL_GetKeyboard_KeySymMod() = 0;
    // 0..65535; non-zero only while Unicode translation is on.
    virtual int mltSDL_GetKeyboard_KeySymUnicode() = 0;
    virtual int mltSDL_GetMouseMotion_Which() = 0;
    virtual int mltSDL_GetMouseMotion_State() = 0;
    // Positions 0..65535, relative motions -32768..32767.
    virtual int mltSDL_GetMouseMotion_X() = 0;
    virtual int mltSDL_GetMouseMotion_Y() = 0;
    virtual int mltSDL_GetMouseMotion_XRel() = 0;
    virtual int mltSDL_GetMouseMotion_YRel() = 0;
    virtual int mltSDL_GetMouseButton_Which() = 0;
    // 1 left, 2 middle, 3 right, 4 and 5 the wheel.
    virtual int mltSDL_GetMouseButton_Button() = 0;
    virtual int mltSDL_GetMouseButton_State() = 0;
    virtual int mltSDL_GetMouseButton_X() = 0;
    virtual int mltSDL_GetMouseButton_Y() = 0;

    // -- Input state -----------------------------------------------------------

    // The modifier keys held now (mask 3 either Shift, 192 either Control).
    virtual int mltSDL_GetModState() = 0;
    // Any non-zero flag turns translation on; gives the previous setting.
    virtual int mltSDL_EnableUNICODE(int flag) = 0;
    virtual int mltSDL_EnableKeyRepeat(int delayMs, int intervalMs) = 0;
    // Reads and keeps the mouse position and button mask; gives the mask.
    virtual int mltSDL_GetMouseState() = 0;
    virtual int mltSDL_GetMouseStateButtonMask() = 0;
    virtual int mltSDL_GetMouseStatePosX() = 0;
    virtual int mltSDL_GetMouseStatePosY() = 0;
};

}  // namespace mekalo::SDLFuncs
