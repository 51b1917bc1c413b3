/*
 * Decodes the event the binding holds by calling the getters of its type and keeps the SDL type
 * beside the result, so down and up stay distinct. pollUIEvent first has the binding take the next
 * queued event and decodes only when one was taken.
 */
#include "toolkit/ui_event.h"

namespace mekalo {

PolledEvent decodeSDLEvent(SDLFuncs::Binding& sdl) {
    const int type = sdl.mltSDL_GetEventType();
    switch (type) {
        case SDLFuncs::kKeyDown:
        case SDLFuncs::kKeyUp: {
            // Device, pressed state and scan code are read and dropped.
            sdl.mltSDL_GetKeyboard_Which();
            sdl.mltSDL_GetKeyboard_State();
            sdl.mltSDL_GetKeyboard_KeySymScancode();
            KeyEvent k;
            k.key = sdl.mltSDL_GetKeyboard_KeySymKey();
            k.modifiers = static_cast<std::uint32_t>(sdl.mltSDL_GetKeyboard_KeySymMod());
            k.unicode = sdl.mltSDL_GetKeyboard_KeySymUnicode();
            return {type, k};
        }
        case SDLFuncs::kMouseMotion: {
            MouseMotion m;
            m.device = sdl.mltSDL_GetMouseMotion_Which();
            sdl.mltSDL_GetMouseMotion_State();  // the button mask is dropped
            m.x = sdl.mltSDL_GetMouseMotion_X();
            m.y = sdl.mltSDL_GetMouseMotion_Y();
            m.dx = sdl.mltSDL_GetMouseMotion_XRel();
            m.dy = sdl.mltSDL_GetMouseMotion_YRel();
            return {type, m};
        }
        case SDLFuncs::kMouseButtonDown:
        case SDLFuncs::kMouseButtonUp: {
            MouseButton b;
            // Device and pressed state are read and dropped; only the type code tells press from
            // release.
            sdl.mltSDL_GetMouseButton_Which();
            b.button = sdl.mltSDL_GetMouseButton_Button();
            sdl.mltSDL_GetMouseButton_State();
            b.x = sdl.mltSDL_GetMouseButton_X();
            b.y = sdl.mltSDL_GetMouseButton_Y();
            return {type, b};
        }
        case SDLFuncs::kQuit: return {type, QuitEvent{}};
        default: return {type, NoEvent{}};
    }
}

std::optional<PolledEvent> pollUIEvent(SDLFuncs::Binding& sdl) {
    // Any result other than 1 counts as no event, and nothing is decoded.
    if (sdl.mltSDL_PollEvent() != 1) return std::nullopt;
    return decodeSDLEvent(sdl);
}

}  // namespace mekalo
