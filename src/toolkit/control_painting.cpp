/*
 * Repaints the dirty part of a window's control tree onto the screen surface. drawControlTree
 * draws the window and then calls paintSubtree on each child. paintSubtree recurses through
 * sub-surfaces placed at each control's bounding box, narrowing the clip at every level. A control
 * is drawn only when no visible, non-transparent child wholly covers its visible area. Children
 * are painted in list order, so later ones land on top, and each sub-surface made is pushed onto
 * the caller's subSurfaces vector.
 */
#include "toolkit/control_painting.h"

#include "errors/int32.h"
#include "toolkit/painter.h"
#include "toolkit/rectangles.h"

namespace mekalo {

namespace {

struct PaintContext {
    SDLFuncs::Binding& sdl;
    const ControlTable& controls;
    std::vector<SDLFuncs::Surface>& subSurfaces;
};

void drawControl(UIControl& c, const Painter& painter) {
    if (c.behaviour) c.behaviour->draw(painter, c);
}

// Paints the control and its subtree onto its parent's surface, whose clip
// (in the parent's coordinates) is parentClip.
void paintSubtree(const PaintContext& ctx, const UIControlID& id, SDL_Surface* parent, const IRect2D& parentClip) {
    UIControl& c = ctx.controls.getControl(id);
    if (!c.visible->get()) return;
    const IRect2D r = c.boundingbox->get();
    const IRect2D visible = intersectRects(parentClip, r);
    if (isEmptyRect(visible)) return;
    const std::int32_t dx = Int32::neg(r.x), dy = Int32::neg(r.y);
    // For example, r = {10, 20, 100, 50} under parentClip {0, 0, 60, 40} gives visible {10, 20,
    // 50, 20}, and clip {0, 0, 50, 20} in the control's coordinates.
    const IRect2D clip = offsetRect(visible, dx, dy);

    ctx.subSurfaces.push_back(ctx.sdl.mltQor_MakeSubSurface(parent, r.x, r.y, r.w, r.h));
    SDL_Surface* surface = ctx.subSurfaces.back().get();
    // What of the control lies inside its parent's surface, in its own coordinates.
    const IRect2D inParent = intersectRects(r, {0, 0, ctx.sdl.mltSDLSurface_GetWidth(parent),
                                                ctx.sdl.mltSDLSurface_GetHeight(parent)});
    // When the control starts left of or above its parent, its part inside the parent begins at
    // -r.x or -r.y in its own coordinates. The rectangle is shifted there before it is intersected
    // with clip.
    const IRect2D surfaceClip =
        intersectRects(offsetRect({0, 0, inParent.w, inParent.h}, r.x < 0 ? dx : 0, r.y < 0 ? dy : 0), clip);
    ctx.sdl.mltSDL_SetClipRect(surface, surfaceClip.x, surfaceClip.y, surfaceClip.w, surfaceClip.h);

    const std::shared_ptr<ControlList> children = c.children;
    // The control is drawn first and its children after it, so the children paint over their
    // parent.
    if (!coversRect(ctx.controls, *children, clip)) drawControl(c, Painter(ctx.sdl, surface, surfaceClip));
    for (std::int32_t i = 0; i < children->count(); ++i) paintSubtree(ctx, children->readAt(i), surface, clip);
}

}  // namespace

bool coversRect(const ControlTable& controls, const ControlList& children, const IRect2D& r) {
    for (std::int32_t i = 0; i < children.count(); ++i) {
        const UIControl& child = controls.getControl(children.readAt(i));
        const IRect2D cr = child.boundingbox->get();
        // r lies inside cr exactly when their union is cr itself; for example, {0, 0, 10, 10}
        // inside {0, 0, 20, 20}.
        if (child.visible->get() && !child.transparent->get() && rectEqual(unionRects(r, cr), cr)) return true;
    }
    return false;
}

void drawControlTree(SDLFuncs::Binding& sdl, const ControlTable& controls, const UIControlID& window,
                     const IRect2D& dirty, SDL_Surface* screen, std::vector<SDLFuncs::Surface>& subSurfaces) {
    const PaintContext ctx{sdl, controls, subSurfaces};
    UIControl& w = controls.getControl(window);
    const std::shared_ptr<ControlList> children = w.children;
    // Whether or not the window itself is drawn, the loop below still paints every child within
    // dirty.
    if (!coversRect(controls, *children, dirty)) {
        sdl.mltSDL_SetClipRect(screen, dirty.x, dirty.y, dirty.w, dirty.h);
        drawControl(w, Painter(sdl, screen, dirty));
    }
    for (std::int32_t i = 0; i < children->count(); ++i) paintSubtree(ctx, children->readAt(i), screen, dirty);
}

}  // namespace mekalo
