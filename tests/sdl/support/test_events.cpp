/*
 * Builds TestEvent values for each kind of input and feeds them to SDL's own event queue. Each
 * builder fills only the fields its event type uses. pushEvent copies those same fields into the
 * matching member of an SDL_Event before pushing it.
 */
#include "sdl/support/test_events.h"

#include <SDL.h>

namespace mekalo::test {

TestEvent keyDown(int sym, int mod, int unicode) {
    return {.type = SDLFuncs::kKeyDown, .state = SDL_PRESSED, .sym = sym, .mod = mod, .unicode = unicode};
}

TestEvent keyUp(int sym, int mod) { return {.type = SDLFuncs::kKeyUp, .state = SDL_RELEASED, .sym = sym, .mod = mod}; }

TestEvent mouseMotion(int x, int y, int xrel, int yrel, int buttonMask) {
    // For motion, state carries the whole button mask instead of a pressed or released flag.
    return {.type = SDLFuncs::kMouseMotion, .state = buttonMask, .x = x, .y = y, .xrel = xrel, .yrel = yrel};
}

TestEvent mouseButtonDown(int button, int x, int y) {
    return {.type = SDLFuncs::kMouseButtonDown, .state = SDL_PRESSED, .x = x, .y = y, .button = button};
}

TestEvent mouseButtonUp(int button, int x, int y) {
    return {.type = SDLFuncs::kMouseButtonUp, .state = SDL_RELEASED, .x = x, .y = y, .button = button};
}

TestEvent quitEvent() { return {.type = SDLFuncs::kQuit}; }

bool pushEvent(const TestEvent& event) {
    // Value-initialising the union zeroes every field the switch below does not set, including
    // those of the other event kinds.
    SDL_Event e{};
    e.type = static_cast<Uint8>(event.type);
    // The SDL type picks which union member gets the fields; any other type, such as quit, is
    // pushed with only its type set.
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.key.which = static_cast<Uint8>(event.which);
            e.key.state = static_cast<Uint8>(event.state);
            e.key.keysym.scancode = static_cast<Uint8>(event.scancode);
            e.key.keysym.sym = static_cast<SDLKey>(event.sym);
            e.key.keysym.mod = static_cast<SDLMod>(event.mod);
            e.key.keysym.unicode = static_cast<Uint16>(event.unicode);
            break;
        case SDL_MOUSEMOTION:
            e.motion.which = static_cast<Uint8>(event.which);
            e.motion.state = static_cast<Uint8>(event.state);
            e.motion.x = static_cast<Uint16>(event.x);
            e.motion.y = static_cast<Uint16>(event.y);
            e.motion.xrel = static_cast<Sint16>(event.xrel);
            e.motion.yrel = static_cast<Sint16>(event.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.button.which = static_cast<Uint8>(event.which);
            e.button.button = static_cast<Uint8>(event.button);
            e.button.state = static_cast<Uint8>(event.state);
            e.button.x = static_cast<Uint16>(event.x);
            e.button.y = static_cast<Uint16>(event.y);
            break;
        default: break;
    }
    // SDL_PushEvent gives 0 on success and -1 when the queue is full, so only 0 counts as
    // accepted.
    return SDL_PushEvent(&e) == 0;
}

void setModState(int mod) { SDL_SetModState(static_cast<SDLMod>(mod)); }

}  // namespace mekalo::test
