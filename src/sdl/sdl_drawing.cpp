// Drawing: clip rectangles, fills and blits with rectangles cut before they
// are packed, colours, single pixels and sub-surfaces.

#include <algorithm>
#include <cstring>

#include "sdl/binding_state.h"

namespace mekalo::SDLFuncs {

namespace {

// The window system's rectangles hold x and y as signed 16-bit numbers; no
// pixel beyond them can be addressed, so every rectangle is cut to this too.
const Box kReach{0, 0, 32767, 32767};

// What fills and blits into the surface may touch, in the record's own
// coordinates: the clip rectangle.
Box clipBox(const SDL_Surface* surface) { return intersect(boxOf(surface->clip_rect), kReach); }

// Every pixel of the record.
Box boundsBox(const SDL_Surface* surface) {
    // A record without pixels gives an empty box, so clip setting, single-pixel calls, blits from
    // it and sub-surfaces of it all reach no pixel.
    if (!surface->pixels) return {};
    // Cut to kReach as well, so every box built from it fits SDL_Rect's fields: a record 40000
    // wide gives a box 32767 wide.
    return intersect(Box{0, 0, surface->w, surface->h}, kReach);
}

// Flags a view must not carry: it is a plain software surface over pixels it
// does not own, which the window system must neither free, re-encode nor
// hand to a video driver.
constexpr Uint32 kNotForViews = SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RLEACCEL | SDL_RLEACCELOK;

// Byte address of pixel (x, y); the offsets are widened before multiplying so y * pitch cannot
// overflow int, e.g. y 100, pitch 2560 and x 10 at 4 bytes per pixel give 256040 bytes in.
Uint8* pixelAt(SDL_Surface* surface, int x, int y) {
    return static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
           static_cast<std::ptrdiff_t>(x) * surface->format->BytesPerPixel;
}

// One pixel at (x, y) of the record, which must lie inside it.
void Qor_PutPixel(SDL_Surface* surface, int r, int g, int b, int x, int y) {
    // The caller has already cut (x, y) into the record; nothing here checks bounds.
    SDL_PixelFormat* format = surface->format;
    Uint32 value = SDL_MapRGB(format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b));
    bool locked = SDL_MUSTLOCK(surface);
    // A surface that must be locked and cannot be is left untouched, and the caller is told
    // nothing.
    if (locked && SDL_LockSurface(surface) < 0) return;
    Uint8* p = pixelAt(surface, x, y);
    switch (format->BytesPerPixel) {
        case 1: *p = static_cast<Uint8>(value); break;
        // memcpy writes the 2 or 4 bytes at any alignment of p, which a store through a Uint16 or
        // Uint32 pointer would not allow.
        case 2: {
            Uint16 v = static_cast<Uint16>(value);
            std::memcpy(p, &v, sizeof v);
            break;
        }
        // For 3 bytes per pixel each channel goes to byte shift / 8 with its full 8 bits, not the
        // mapped value: with Rshift 16, red lands in p[2].
        case 3:
            p[format->Rshift / 8] = static_cast<Uint8>(r);
            p[format->Gshift / 8] = static_cast<Uint8>(g);
            p[format->Bshift / 8] = static_cast<Uint8>(b);
            break;
        case 4: std::memcpy(p, &value, sizeof value); break;
        // Any other pixel size writes nothing.
        default: break;
    }
    if (locked) SDL_UnlockSurface(surface);
}

std::uint32_t Qor_GetPixel(SDL_Surface* surface, int x, int y) {
    bool locked = SDL_MUSTLOCK(surface);
    if (locked) {
        int result = SDL_LockSurface(surface);
        // A failed lock returns its negative result as the pixel, so -1 comes back as 0xFFFFFFFF.
        if (result < 0) return static_cast<std::uint32_t>(result);
    }
    const SDL_PixelFormat* f = surface->format;
    const Uint8* p = pixelAt(surface, x, y);
    std::uint32_t value = 0;
    switch (f->BytesPerPixel) {
        case 1: value = *p; break;
        case 2: {
            Uint16 v;
            std::memcpy(&v, p, sizeof v);
            value = v;
            break;
        }
        case 3:
            // Rebuilds the packed value from three bytes the way the format maps it: with Rshift
            // 16 and Rloss 0, p[2] lands in bits 16 to 23.
            value = (static_cast<Uint32>(p[f->Rshift / 8] >> f->Rloss) << f->Rshift) |
                    (static_cast<Uint32>(p[f->Gshift / 8] >> f->Gloss) << f->Gshift) |
                    (static_cast<Uint32>(p[f->Bshift / 8] >> f->Bloss) << f->Bshift);
            break;
        case 4: std::memcpy(&value, p, sizeof value); break;
        default: break;
    }
    if (locked) SDL_UnlockSurface(surface);
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rectangles.

Box callerBox(int x, int y, int w, int h) {
    // w and h are cut to 16 bits before any clipping, so a width of 70000 becomes 4464.
    return {x, y, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)};
}

Box boxOf(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

Box intersect(const Box& a, const Box& b) {
    // Worked in 64 bits so x + w cannot overflow; e.g. {10,10,100,50} with {0,0,64,64} gives x0
    // 10, x1 64, y0 10, y1 60, so {10,10,54,50}.
    std::int64_t x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
    std::int64_t y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
    // Boxes with no overlap, including one of zero width, come back as the default box, which
    // counts as empty.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Box shifted(const Box& b, std::int64_t dx, std::int64_t dy) { return {b.x + dx, b.y + dy, b.w, b.h}; }

// An empty box packs as all zeros; the others are narrowed to SDL_Rect's 16-bit fields.
SDL_Rect packBox(const Box& b) {
    SDL_Rect r{0, 0, 0, 0};
    if (b.empty()) return r;
    r.x = static_cast<Sint16>(b.x);
    r.y = static_cast<Sint16>(b.y);
    r.w = static_cast<Uint16>(b.w);
    r.h = static_cast<Uint16>(b.h);
    return r;
}

// ---------------------------------------------------------------------------
// Clip rectangles, fills and blits.

int SdlBinding::mltSDL_SetClipRect(SDL_Surface* surface, int x, int y, int w, int h) {
    // A null surface is passed on so the window system gives its own answer.
    if (!surface) return SDL_SetClipRect(surface, nullptr);
    Frame frame = state_->frameOf(surface);
    // Caller coordinates are in the surface's frame; subtracting the origin turns them into record
    // coordinates, so a view with origin 4 maps caller x 4 to record x 0.
    Box asked = shifted(callerBox(x, y, w, h), -frame.originX, -frame.originY);
    // Cut to the whole record rather than the old clip, so a new clip can grow again; a rectangle
    // wholly outside packs as zeros.
    SDL_Rect rect = packBox(intersect(asked, boundsBox(surface)));
    return SDL_SetClipRect(surface, &rect);
}

int SdlBinding::mltSDL_FillRect(SDL_Surface* surface, int x, int y, int w, int h, std::uint32_t pixel) {
    if (!surface) {
        SDL_SetError("mltSDL_FillRect: passed a NULL surface");
        return -1;
    }
    Frame frame = state_->frameOf(surface);
    Box cut = intersect(shifted(callerBox(x, y, w, h), -frame.originX, -frame.originY), clipBox(surface));
    // Nothing to fill counts as success, and SDL_FillRect is never given an empty rectangle.
    if (cut.empty()) return 0;
    SDL_Rect rect = packBox(cut);
    return SDL_FillRect(surface, &rect, pixel);
}

// dw and dh are not read; the copied size comes from the source rectangle after both cuts.
int SdlBinding::mltSDL_BlitSurface(SDL_Surface* source, int sx, int sy, int sw, int sh, SDL_Surface* destination,
                                   int dx, int dy, int /*dw*/, int /*dh*/) {
    if (!source || !destination) return SDL_UpperBlit(source, nullptr, destination, nullptr);
    Frame from = state_->frameOf(source);
    Frame to = state_->frameOf(destination);

    // The source rectangle, cut to the source; the destination moves with its
    // left and top edges.
    Box asked = shifted(callerBox(sx, sy, sw, sh), -from.originX, -from.originY);
    Box src = intersect(asked, boundsBox(source));
    // Where the source cut trims the left or top, the destination moves by the same amount so
    // pixels stay aligned: sx -10 trims 10 columns and pushes the destination 10 right.
    std::int64_t toX = std::int64_t{dx} - to.originX + (src.x - asked.x);
    std::int64_t toY = std::int64_t{dy} - to.originY + (src.y - asked.y);

    // The destination, cut to its clip rectangle; the source moves likewise.
    Box dst{toX, toY, src.w, src.h};
    // Example: dx -5 with nothing trimmed gives toX -5; cutting to a clip starting at 0 leaves dst
    // x 0 and w 45 of 50, and the next line moves src x to 5.
    if (!src.empty()) dst = intersect(dst, clipBox(destination));
    // src takes dst's size and shifts by what the destination cut trimmed; if either cut left
    // nothing, both rectangles pack as zeros.
    if (!dst.empty()) src = {src.x + (dst.x - toX), src.y + (dst.y - toY), dst.w, dst.h};
    else src = {};

    // A sub-surface is read through the surface that owns its pixels.
    SDL_Surface* reader = source;
    if (const SubSurface* sub = state_->findSubSurface(source)) {
        reader = sub->root;
        // View coordinates plus the root offsets give root coordinates: view (2, 3) with rootX 10
        // and rootY 20 reads root (12, 23).
        if (!src.empty()) src = shifted(src, sub->rootX, sub->rootY);
    }
    SDL_Rect srcRect = packBox(src);
    SDL_Rect dstRect = packBox(dst);
    // SDL_UpperBlit receives rectangles already cut in both surfaces' records.
    return SDL_UpperBlit(reader, &srcRect, destination, &dstRect);
}

// ---------------------------------------------------------------------------
// Colours.

std::uint32_t SdlBinding::mltSDL_MapRGB(SDL_PixelFormat* format, int r, int g, int b) {
    // No format gives pixel 0.
    if (!format) return 0;
    return SDL_MapRGB(format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b));
}

void SdlBinding::mltSDL_GetRGB(std::uint32_t pixel, SDL_PixelFormat* format) {
    // The channels go into the state's globalR, globalG and globalB, which the three getters below
    // return until the next call.
    SDL_GetRGB(pixel, format, &state_->globalR, &state_->globalG, &state_->globalB);
}

int SdlBinding::mltSDL_GetRGB_R() { return state_->globalR; }
int SdlBinding::mltSDL_GetRGB_G() { return state_->globalG; }
int SdlBinding::mltSDL_GetRGB_B() { return state_->globalB; }

int SdlBinding::mltSDL_SetColorKey(SDL_Surface* surface, std::uint32_t flags, std::uint32_t key) {
    return SDL_SetColorKey(surface, flags, key);
}

int SdlBinding::mltSDL_SetAlpha(SDL_Surface* surface, std::uint32_t flags, int alpha) {
    return SDL_SetAlpha(surface, flags, static_cast<Uint8>(alpha));
}

// ---------------------------------------------------------------------------
// Single pixels.

void SdlBinding::mltQor_PutPixel(SDL_Surface* surface, int r, int g, int b, int x, int y) {
    // Only the single pixel at caller (x, y), moved into record coordinates, is written; a point
    // outside the record, or a record without pixels, is dropped silently.
    if (!surface) return;
    Frame frame = state_->frameOf(surface);
    Box pixel = intersect(Box{std::int64_t{x} - frame.originX, std::int64_t{y} - frame.originY, 1, 1},
                          boundsBox(surface));
    if (pixel.empty()) return;
    Qor_PutPixel(surface, r, g, b, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
}

std::uint32_t SdlBinding::mltQor_GetPixel(SDL_Surface* surface, int x, int y) {
    if (!surface) return 0;
    Frame frame = state_->frameOf(surface);
    Box pixel = intersect(Box{std::int64_t{x} - frame.originX, std::int64_t{y} - frame.originY, 1, 1},
                          boundsBox(surface));
    // Outside the record gives 0, the same as a pixel whose value is 0.
    if (pixel.empty()) return 0;
    return Qor_GetPixel(surface, static_cast<int>(pixel.x), static_cast<int>(pixel.y));
}

// ---------------------------------------------------------------------------
// Sub-surfaces.

Surface SdlBinding::mltQor_MakeSubSurface(SDL_Surface* parent, int x, int y, int w, int h) {
    if (!parent) return {};
    Frame frame = state_->frameOf(parent);
    // The asked-for rectangle in the parent's record, and the block of it
    // that lies inside.
    Box asked{std::int64_t{x} - frame.originX, std::int64_t{y} - frame.originY, w, h};
    // Only the part inside the parent's record becomes the view; the asked size is kept
    // separately.
    Box block = intersect(asked, boundsBox(parent));

    SubSurface sub;
    // The view starts as a copy of the parent's record, sharing its format and pitch, so each view
    // row steps through the parent's rows.
    sub.view = std::make_unique<SDL_Surface>(*parent);
    SDL_Surface& view = *sub.view;
    // SDL_PREALLOC marks the pixels as not the view's own.
    view.flags = (parent->flags & ~kNotForViews) | SDL_PREALLOC;
    view.offset = 0;
    view.hwdata = nullptr;
    view.locked = 0;
    // The view's record starts unlocked with one reference and its own format_version taken from
    // the state's counter.
    view.refcount = 1;
    view.format_version = state_->nextViewVersion++;
    view.w = static_cast<int>(block.w);
    view.h = static_cast<int>(block.h);
    // pixels points at the block's first pixel in the parent; for an empty block it stays the
    // parent's pointer while w and h are 0.
    if (!block.empty()) view.pixels = pixelAt(parent, static_cast<int>(block.x), static_cast<int>(block.y));
    // The copied clip was the parent's; a null rectangle resets it to the whole view.
    SDL_SetClipRect(&view, nullptr);

    // Width and height keep the asked size, so the getters report it even when only part lay
    // inside: asked 50 with 30 inside gives 50.
    sub.width = w;
    sub.height = h;
    if (!block.empty()) {
        // Where the asked rectangle starts outside, the origin is how far in the block begins:
        // asked x -4 gives block x 0 and originX 4.
        sub.originX = static_cast<int>(block.x - asked.x);
        sub.originY = static_cast<int>(block.y - asked.y);
    }
    sub.root = parent;
    sub.rootX = static_cast<int>(block.x);
    sub.rootY = static_cast<int>(block.y);
    // A view of a view takes the outer root and adds its offsets, so blits read the surface
    // holding the pixels: (3, 2) inside a view at (10, 10) becomes (13, 12).
    if (const SubSurface* outer = state_->findSubSurface(parent)) {
        sub.root = outer->root;
        sub.rootX += outer->rootX;
        sub.rootY += outer->rootY;
    }
    SDL_Surface* made = &view;
    // Keyed by the record's address, which the unique_ptr keeps fixed after the move.
    state_->subSurfaces.emplace(made, std::move(sub));
    return Surface::subSurface(*this, made);
}

// Erasing destroys the view record only; the parent and its pixels stay. An unknown pointer erases
// nothing.
void SdlBinding::mltQor_FreeSubSurface(SDL_Surface* subSurface) { state_->subSurfaces.erase(subSurface); }

}  // namespace mekalo::SDLFuncs
