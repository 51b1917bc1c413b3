#pragma once
// SDL events as the GUI sees them, and the key codes it knows.
//
// The binding keeps the one event that the last mltSDL_PollEvent or
// mltSDL_WaitEvent took; decodeSDLEvent reads it through the binding's
// getters into a UIEvent. Only what the GUI uses is kept:
//   key down / up    modifiers, key symbol, translated character
//   motion           device, relative motion, position
//   button down / up position and the button number
//   quit             nothing
// Every other event type decodes to NoEvent. The SDL type code travels
// beside the decoded event; it alone tells key down from key up and button
// down from button up.
//
// Failures: none; the getters cannot fail.

#include <cstdint>
#include <optional>
#include <variant>

#include "sdl/binding.h"

namespace mekalo {

// SDL 1.2 key symbols the toolkit reacts to.
namespace keys {
inline constexpr std::int32_t kBackspace = 8;
inline constexpr std::int32_t kTab = 9;
inline constexpr std::int32_t kSpace = 32;
inline constexpr std::int32_t kC = 99;
inline constexpr std::int32_t kV = 118;
inline constexpr std::int32_t kX = 120;
inline constexpr std::int32_t kDelete = 127;
inline constexpr std::int32_t kUp = 273;
inline constexpr std::int32_t kDown = 274;
inline constexpr std::int32_t kRight = 275;
inline constexpr std::int32_t kLeft = 276;
inline constexpr std::int32_t kRightShift = 303;
inline constexpr std::int32_t kLeftShift = 304;

// Modifier masks: either Shift key, either Control key.
inline constexpr std::uint32_t kShiftMask = 3;
inline constexpr std::uint32_t kControlMask = 192;
}  // namespace keys

// True when one of the mask's modifier keys is held; the others (Alt, Caps
// Lock, Num Lock) play no part.
inline bool hasModifier(std::uint32_t modifiers, std::uint32_t mask) { return (modifiers & mask) != 0; }

struct KeyEvent {
    std::uint32_t modifiers = 0;
    std::int32_t key = 0;      // SDL key symbol
    std::int32_t unicode = 0;  // translated character, 0 when none

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

struct MouseMotion {
    std::int32_t device = 0;
    std::int32_t dx = 0, dy = 0;  // relative motion
    std::int32_t x = 0, y = 0;    // position in the screen

    friend bool operator==(const MouseMotion&, const MouseMotion&) = default;
};

// Mouse buttons 4 and 5: one turn of the wheel, reported by SDL as a press
// and a release at once.
inline constexpr std::int32_t kWheelUpButton = 4;
inline constexpr std::int32_t kWheelDownButton = 5;

struct MouseButton {
    std::int32_t x = 0, y = 0;
    std::int32_t button = 0;  // 1 left, 2 middle, 3 right, 4 and 5 the wheel

    friend bool operator==(const MouseButton&, const MouseButton&) = default;
};

struct QuitEvent {
    friend bool operator==(const QuitEvent&, const QuitEvent&) = default;
};
struct NoEvent {
    friend bool operator==(const NoEvent&, const NoEvent&) = default;
};

using UIEvent = std::variant<KeyEvent, MouseMotion, MouseButton, QuitEvent, NoEvent>;

struct PolledEvent {
    int type = 0;  // SDLFuncs::kKeyDown ... kQuit, or another SDL type
    UIEvent event = NoEvent{};

    friend bool operator==(const PolledEvent&, const PolledEvent&) = default;
};

// The event the binding holds, decoded.
PolledEvent decodeSDLEvent(SDLFuncs::Binding& sdl);

// Takes the next queued event without waiting; none when the queue is empty.
std::optional<PolledEvent> pollUIEvent(SDLFuncs::Binding& sdl);

}  // namespace mekalo
