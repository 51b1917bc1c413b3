// Start-up, the video mode, surfaces and their getters, BMP files, the
// window caption and the small services of the binding.

#include "sdl/binding_state.h"
#include "sdl/sdl_logs.h"

// Last: it brings the X11 headers and their macros along.
#include <SDL_syswm.h>

namespace mekalo::SDLFuncs {

// Defined here, after SDL_syswm.h, where SDL_SysWMinfo is a complete type that delete can destroy.
void WmInfoDeleter::operator()(SDL_SysWMinfo* info) const { delete info; }

void SdlBinding::State::log(const char* path, const char* message) const { myLogError(logs, path, message); }

// The empty check skips the lookup when no sub-surface exists.
const SubSurface* SdlBinding::State::findSubSurface(const SDL_Surface* surface) const {
    if (subSurfaces.empty()) return nullptr;
    auto it = subSurfaces.find(surface);
    return it == subSurfaces.end() ? nullptr : &it->second;
}

// A null surface gives a default Frame; a sub-surface gives its origin and asked size; any other
// surface gives origin 0 and its record's size.
Frame SdlBinding::State::frameOf(const SDL_Surface* surface) const {
    if (!surface) return {};
    if (const SubSurface* sub = findSubSurface(surface)) return {sub->originX, sub->originY, sub->width, sub->height};
    return {0, 0, surface->w, surface->h};
}

// State gets a reference back to this binding; the window-manager record starts zeroed, so its
// getters give 0 before mltSDL_GetWMInfo fills it.
SdlBinding::SdlBinding(LogFiles logs) : state_(std::make_unique<State>(*this, logs)) {
    state_->wmInfo.reset(new SDL_SysWMinfo{});
}

SdlBinding::~SdlBinding() = default;

Audio& SdlBinding::audio() { return state_->audio; }

Printer& SdlBinding::printer() { return state_->printer; }

// ---------------------------------------------------------------------------
// Start-up and video.

int SdlBinding::mltSDL_Init(std::uint32_t flags) {
    int result = SDL_Init(flags);
    // A negative result writes SDL_Init.log with the error text; the result still goes to the
    // caller.
    if (result < 0) state_->log("SDL_Init.log", "Could not initialize SDL: ");
    return result;
}

// The window system closes the audio device as it goes; the sound player
// ends first so that it knows.
void SdlBinding::mltSDL_Quit() {
    state_->audio.mltQor_AudioEnd();
    SDL_Quit();
}

int SdlBinding::mltSDL_InitSubSystem(std::uint32_t flags) {
    int result = SDL_InitSubSystem(flags);
    // The same logging as start-up, to SDL_InitSubSystem.log.
    if (result < 0) state_->log("SDL_InitSubSystem.log", "Could not initialize SDL Subsystem: ");
    return result;
}

void SdlBinding::mltSDL_QuitSubSystem(std::uint32_t flags) {
    // Only a mask with the audio bit ends the sound player before the window system stops audio.
    if (flags & SDL_INIT_AUDIO) state_->audio.mltQor_AudioEnd();
    SDL_QuitSubSystem(flags);
}

Surface SdlBinding::mltSDL_SetVideoMode(int width, int height, int bitsPerPixel, std::uint32_t flags) {
    // The video surface is wrapped as borrowed, unlike created and loaded surfaces, which are
    // wrapped as owned with this binding.
    return Surface::borrowed(SDL_SetVideoMode(width, height, bitsPerPixel, flags));
}

Surface SdlBinding::mltSDL_GetVideoSurface() { return Surface::borrowed(SDL_GetVideoSurface()); }

int SdlBinding::mltSDL_VideoModeOK(int width, int height, int bitsPerPixel, std::uint32_t flags) {
    return SDL_VideoModeOK(width, height, bitsPerPixel, flags);
}

void SdlBinding::mltSDL_UpdateRect(SDL_Surface* screen, int x, int y, int w, int h) {
    SDL_UpdateRect(screen, x, y, static_cast<Uint32>(w), static_cast<Uint32>(h));
}

int SdlBinding::mltSDL_Flip(SDL_Surface* screen) { return SDL_Flip(screen); }

void SdlBinding::mltSDL_WM_SetCaption(const std::string& title, const std::string& iconTitle) {
    SDL_WM_SetCaption(title.c_str(), iconTitle.c_str());
}

// Only the low byte of the state bits is returned.
int SdlBinding::mltSDL_GetAppState() { return SDL_GetAppState() & 0xFF; }

void SdlBinding::mltSDL_Delay(int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }

int SdlBinding::mltSDL_GetTicks() { return static_cast<int>(SDL_GetTicks()); }

// Does nothing.
void mltQor_ExecuteFile() {}

// ---------------------------------------------------------------------------
// Surfaces.

Surface SdlBinding::mltSDL_CreateRGBSurface(std::uint32_t flags, int width, int height, int depth, std::uint32_t rMask,
                                            std::uint32_t gMask, std::uint32_t bMask, std::uint32_t aMask) {
    return Surface::owned(*this, SDL_CreateRGBSurface(flags, width, height, depth, rMask, gMask, bMask, aMask));
}

Surface SdlBinding::mltSDL_AllocSurface(std::uint32_t flags, int width, int height, int depth, std::uint32_t rMask,
                                        std::uint32_t gMask, std::uint32_t bMask, std::uint32_t aMask) {
    // The same call as mltSDL_CreateRGBSurface.
    return mltSDL_CreateRGBSurface(flags, width, height, depth, rMask, gMask, bMask, aMask);
}

void SdlBinding::mltSDL_FreeSurface(SDL_Surface* surface) {
    // Freeing a sub-surface through the window system would free its parent's
    // pixels and format; only its own record goes.
    if (state_->findSubSurface(surface)) return mltQor_FreeSubSurface(surface);
    SDL_FreeSurface(surface);
}

// A null surface gives 0 rather than being read.
int SdlBinding::mltSDL_MUSTLOCK(SDL_Surface* surface) { return surface && SDL_MUSTLOCK(surface) ? 1 : 0; }

int SdlBinding::mltSDL_LockSurface(SDL_Surface* surface) { return SDL_LockSurface(surface); }

void SdlBinding::mltSDL_UnlockSurface(SDL_Surface* surface) { SDL_UnlockSurface(surface); }

Surface SdlBinding::mltSDL_LoadBMP(const std::string& fileName) {
    // The 1 hands the file stream to SDL_LoadBMP_RW, which closes it; a failed load writes
    // SDL_LoadBMP.log and the null is still wrapped.
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromFile(fileName.c_str(), "rb"), 1);
    if (!surface) state_->log("SDL_LoadBMP.log", "Could not load BMP file: ");
    return Surface::owned(*this, surface);
}

void SdlBinding::mltSDL_SaveBMP(SDL_Surface* surface, const std::string& fileName) {
    // The 1 makes the save close the file stream; its result is not returned.
    SDL_SaveBMP_RW(surface, SDL_RWFromFile(fileName.c_str(), "wb"), 1);
}

// ---------------------------------------------------------------------------
// Surface getters.

SDL_PixelFormat* SdlBinding::mltSDLSurface_GetFormat(SDL_Surface* surface) {
    return surface ? surface->format : nullptr;
}

void* SdlBinding::mltSDLSurface_GetPixels(SDL_Surface* surface) { return surface ? surface->pixels : nullptr; }

int SdlBinding::mltSDLSurface_GetPitch(SDL_Surface* surface) { return surface ? surface->pitch : 0; }

// Width and height come from the frame: a sub-surface reports its asked size, not its record's.
int SdlBinding::mltSDLSurface_GetWidth(SDL_Surface* surface) { return state_->frameOf(surface).width; }

int SdlBinding::mltSDLSurface_GetHeight(SDL_Surface* surface) { return state_->frameOf(surface).height; }

int SdlBinding::mltSDLSurface_GetClipMinX(SDL_Surface* surface) {
    // Clip corners are turned back into caller coordinates by adding the origin: a record clip x
    // of 0 in a view with origin 4 reports 4.
    return surface ? surface->clip_rect.x + state_->frameOf(surface).originX : 0;
}

int SdlBinding::mltSDLSurface_GetClipMinY(SDL_Surface* surface) {
    return surface ? surface->clip_rect.y + state_->frameOf(surface).originY : 0;
}

// These give the clip rectangle's width and height as stored, with no origin added.
int SdlBinding::mltSDLSurface_GetClipMaxX(SDL_Surface* surface) { return surface ? surface->clip_rect.w : 0; }

int SdlBinding::mltSDLSurface_GetClipMaxY(SDL_Surface* surface) { return surface ? surface->clip_rect.h : 0; }

int SdlBinding::mltSDLSurface_GetRefCount(SDL_Surface* surface) { return surface ? surface->refcount : 0; }

// The format getters read the record's fields directly; format must not be null.
int mltSDLPixelFormat_GetBitsPerPixel(SDL_PixelFormat* format) { return format->BitsPerPixel; }
int mltSDLPixelFormat_GetBytesPerPixel(SDL_PixelFormat* format) { return format->BytesPerPixel; }
int mltSDLPixelFormat_GetRloss(SDL_PixelFormat* format) { return format->Rloss; }
int mltSDLPixelFormat_GetGloss(SDL_PixelFormat* format) { return format->Gloss; }
int mltSDLPixelFormat_GetBloss(SDL_PixelFormat* format) { return format->Bloss; }
int mltSDLPixelFormat_GetAloss(SDL_PixelFormat* format) { return format->Aloss; }
int mltSDLPixelFormat_GetRshift(SDL_PixelFormat* format) { return format->Rshift; }
int mltSDLPixelFormat_GetGshift(SDL_PixelFormat* format) { return format->Gshift; }
int mltSDLPixelFormat_GetBshift(SDL_PixelFormat* format) { return format->Bshift; }
int mltSDLPixelFormat_GetAshift(SDL_PixelFormat* format) { return format->Ashift; }
std::uint32_t mltSDLPixelFormat_GetRmask(SDL_PixelFormat* format) { return format->Rmask; }
std::uint32_t mltSDLPixelFormat_GetGmask(SDL_PixelFormat* format) { return format->Gmask; }
std::uint32_t mltSDLPixelFormat_GetBmask(SDL_PixelFormat* format) { return format->Bmask; }
std::uint32_t mltSDLPixelFormat_GetAmask(SDL_PixelFormat* format) { return format->Amask; }
std::uint32_t mltSDLPixelFormat_GetColorKey(SDL_PixelFormat* format) { return format->colorkey; }
int mltSDLPixelFormat_GetAlpha(SDL_PixelFormat* format) { return format->alpha; }

// ---------------------------------------------------------------------------
// Versions, cursors and window-manager information.

// The layer answers for the 1.2 interface it is written for, whatever patch
// level of the window system it runs on.
int mltSDL_getVERSIONMajor() { return 1; }
int mltSDL_getVERSIONMinor() { return 2; }
int mltSDL_getVERSIONPatch() { return 0; }
// Packs as a * 1000 + b * 100 + c, so (1, 2, 0) gives 1200 and (1, 2, 15) gives 1215.
int mltSDL_VERSIONNUM(int a, int b, int c) { return a * 1000 + b * 100 + c; }

// The cursor must not be null; its fields are read as stored.
int mltSDL_getCursorAreaX(SDL_Cursor* cursor) { return cursor->area.x; }
int mltSDL_getCursorAreaY(SDL_Cursor* cursor) { return cursor->area.y; }
int mltSDL_getCursorAreaW(SDL_Cursor* cursor) { return cursor->area.w; }
int mltSDL_getCursorAreaH(SDL_Cursor* cursor) { return cursor->area.h; }
int mltSDL_CursorGetHotX(SDL_Cursor* cursor) { return cursor->hot_x; }
int mltSDL_CursorGetHotY(SDL_Cursor* cursor) { return cursor->hot_y; }

int SdlBinding::mltSDL_GetWMInfo(int major, int minor, int patch) {
    // The requested version is written into the kept record before the call, which fills the
    // record in; any answer but 1 gives 0.
    SDL_SysWMinfo& info = *state_->wmInfo;
    info.version.major = static_cast<Uint8>(major);
    info.version.minor = static_cast<Uint8>(minor);
    info.version.patch = static_cast<Uint8>(patch);
    return SDL_GetWMInfo(&info) == 1 ? 1 : 0;
}

// These read the kept record as the last mltSDL_GetWMInfo left it, or 0 before any call.
int SdlBinding::mltSDL_GetWMInfoMajor() { return state_->wmInfo->version.major; }
int SdlBinding::mltSDL_GetWMInfoMinor() { return state_->wmInfo->version.minor; }
int SdlBinding::mltSDL_GetWMInfoPatch() { return state_->wmInfo->version.patch; }
// 1 only when the reported window system is X11, otherwise 0.
int SdlBinding::mltSDL_GetWMInfoTYPE() { return state_->wmInfo->subsystem == SDL_SYSWM_X11 ? 1 : 0; }

}  // namespace mekalo::SDLFuncs
