// Events and input state: the one kept event and its getters, the modifier
// and mouse state, the keyboard settings and the compact event interface.

#include "sdl/binding_state.h"

namespace mekalo::SDLFuncs {

// The compact interface's codes equal the window system's event types, so inQorHandleEvent can
// return event->type unchanged as the code.
static_assert(kActiveEvent == SDL_ACTIVEEVENT && kKeyDown == SDL_KEYDOWN && kKeyUp == SDL_KEYUP &&
              kMouseMotion == SDL_MOUSEMOTION && kMouseButtonDown == SDL_MOUSEBUTTONDOWN &&
              kMouseButtonUp == SDL_MOUSEBUTTONUP && kQuit == SDL_QUIT);

namespace {

// Keeps every event.
int SDLCALL mltDefaultEventFilter(const SDL_Event*) { return 1; }

// The event code of an event, or its value when wantValue is set.
int inQorHandleEvent(const SDL_Event* event, bool wantValue) {
    if (!event) return 0;
    switch (event->type) {
        case SDL_KEYDOWN:
        // Keys give their key symbol as value; mouse motion has value 0.
        case SDL_KEYUP: return wantValue ? static_cast<int>(event->key.keysym.sym) : event->type;
        case SDL_MOUSEMOTION: return wantValue ? 0 : event->type;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = event->button.button;
            if (!wantValue) return event->type;
            // Buttons outside 1 to 5 give value 0; the code is still the event type.
            return button >= 1 && button <= 5 ? button : 0;
        }
        // Quit gives code 10 rather than its type, and value 0; any other type gives 0 for both.
        case SDL_QUIT: return wantValue ? 0 : 10;
        default: return 0;
    }
}

}  // namespace

// Both overwrite the one kept event; the getters below read whatever the last poll or wait left
// there.
int SdlBinding::mltSDL_PollEvent() { return SDL_PollEvent(&state_->event); }

int SdlBinding::mltSDL_WaitEvent() { return SDL_WaitEvent(&state_->event); }

void SdlBinding::mltSDL_PumpEvents() { SDL_PumpEvents(); }

int SdlBinding::mltSDL_QuitRequested() { return SDL_QuitRequested(); }

// The filter returns 1 for every event, so nothing is dropped from the queue.
void SdlBinding::mltSDL_SetEventFilterDefault() { SDL_SetEventFilter(mltDefaultEventFilter); }

int SdlBinding::mltSDL_EventState(int type, int state) {
    // Only the low byte of the state is returned, in 0 to 255.
    return SDL_EventState(static_cast<Uint8>(type), state) & 0xFF;
}

const SDL_Event* SdlBinding::mltGlobalEvent() const { return &state_->event; }

// ---------------------------------------------------------------------------
// The kept event's members.

int SdlBinding::mltSDL_GetEventType() { return state_->event.type; }

// The getters do not check the event type; each reads its own member of the union, so
// mltSDL_GetEventType tells which of them hold this event's data.
int SdlBinding::mltSDL_GetKeyboard_Which() { return state_->event.key.which; }
int SdlBinding::mltSDL_GetKeyboard_State() { return state_->event.key.state; }
int SdlBinding::mltSDL_GetKeyboard_KeySymScancode() { return state_->event.key.keysym.scancode; }
int SdlBinding::mltSDL_GetKeyboard_KeySymKey() { return state_->event.key.keysym.sym; }
int SdlBinding::mltSDL_GetKeyboard_KeySymMod() { return state_->event.key.keysym.mod; }
int SdlBinding::mltSDL_GetKeyboard_KeySymUnicode() { return state_->event.key.keysym.unicode; }

int SdlBinding::mltSDL_GetMouseMotion_Which() { return state_->event.motion.which; }
int SdlBinding::mltSDL_GetMouseMotion_State() { return state_->event.motion.state; }
int SdlBinding::mltSDL_GetMouseMotion_X() { return state_->event.motion.x; }
int SdlBinding::mltSDL_GetMouseMotion_Y() { return state_->event.motion.y; }
int SdlBinding::mltSDL_GetMouseMotion_XRel() { return state_->event.motion.xrel; }
int SdlBinding::mltSDL_GetMouseMotion_YRel() { return state_->event.motion.yrel; }

int SdlBinding::mltSDL_GetMouseButton_Which() { return state_->event.button.which; }
int SdlBinding::mltSDL_GetMouseButton_Button() { return state_->event.button.button; }
int SdlBinding::mltSDL_GetMouseButton_State() { return state_->event.button.state; }
int SdlBinding::mltSDL_GetMouseButton_X() { return state_->event.button.x; }
int SdlBinding::mltSDL_GetMouseButton_Y() { return state_->event.button.y; }

// ---------------------------------------------------------------------------
// Input state.

int SdlBinding::mltSDL_GetModState() { return SDL_GetModState(); }

// Any non-zero flag, -1 included, becomes 1.
int SdlBinding::mltSDL_EnableUNICODE(int flag) { return SDL_EnableUNICODE(flag != 0 ? 1 : 0); }

int SdlBinding::mltSDL_EnableKeyRepeat(int delayMs, int intervalMs) { return SDL_EnableKeyRepeat(delayMs, intervalMs); }

int SdlBinding::mltSDL_GetMouseState() {
    int x = 0, y = 0;
    // Caches the low 8 button bits and the position; the three getters below return this cache
    // until the next call.
    state_->mouseStateButtonMask = SDL_GetMouseState(&x, &y) & 0xFF;
    state_->mouseStatePosX = x;
    state_->mouseStatePosY = y;
    return state_->mouseStateButtonMask;
}

int SdlBinding::mltSDL_GetMouseStateButtonMask() { return state_->mouseStateButtonMask; }
int SdlBinding::mltSDL_GetMouseStatePosX() { return state_->mouseStatePosX; }
int SdlBinding::mltSDL_GetMouseStatePosY() { return state_->mouseStatePosY; }

// ---------------------------------------------------------------------------
// The compact event interface.

int mltQor_EventCode(const SDL_Event* event) { return inQorHandleEvent(event, false); }
// A null event gives 0 for both code and value.
int mltQor_EventValue(const SDL_Event* event) { return inQorHandleEvent(event, true); }

// These three return the key symbols for semicolon, quote and left bracket.
int mltQor_DanishAE() { return SDLK_SEMICOLON; }
int mltQor_DanishOE() { return SDLK_QUOTE; }
int mltQor_DanishAA() { return SDLK_LEFTBRACKET; }

}  // namespace mekalo::SDLFuncs
