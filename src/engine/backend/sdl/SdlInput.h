#pragma once

#include <SDL_events.h>

#include <optional>

#include "engine/app/DesignFit.h"
#include "engine/base/Types.h"
#include "engine/events/KeyCode.h"

namespace engine::sdl {

// Window coordinates to design units: the design width fills the window width, y grows upward.
struct DesignMapping {
    float windowWidth = 450;  // screen coordinates, the unit of mouse events
    float windowHeight = 800;
    float designWidth = DesignFit::kDesignWidth;

    DesignFit fit() const { return DesignFit{Size(windowWidth, windowHeight), designWidth}; }
    float designHeight() const { return fit().designSize().height; }
    Vec2 fromWindow(float x, float y) const { return fit().toDesign(Vec2(x, y)); }
    // Touch events carry positions as fractions of the window.
    Vec2 fromFraction(float fx, float fy) const { return fromWindow(fx * windowWidth, fy * windowHeight); }
};

enum class PointerPhase { Began, Moved, Ended, Cancelled };
struct PointerInput {
    PointerPhase phase;
    Vec2 location;  // design units
};

struct KeyPress {
    KeyCode key;
    bool pressed;  // false: released
};

enum class LifeInput { Background, Foreground, Quit };

struct Translated {
    std::optional<PointerInput> pointer;
    std::optional<KeyPress> key;
    std::optional<LifeInput> life;
};

// Turns SDL's events into the one finger, the game's keys and the application's life events. The
// mouse (left button) and the first finger on the screen are the same single pointer: while one
// holds it, the other is ignored.
class SdlInput {
public:
    Translated translate(const SDL_Event& event, const DesignMapping& mapping);

private:
    enum class Holder { None, Mouse, Finger };
    std::optional<PointerInput> pointerFrom(const SDL_Event& event, const DesignMapping& mapping);

    Holder holder_ = Holder::None;
    SDL_FingerID finger_ = 0;
    Vec2 last_;
};

}  // namespace engine::sdl
