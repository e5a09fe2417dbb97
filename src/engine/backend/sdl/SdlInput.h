#pragma once

#include <SDL_events.h>

#include <optional>

#include "engine/app/DesignFit.h"
#include "engine/base/Types.h"
#include "engine/events/KeyCode.h"

namespace engine::sdl {

// Window coordinates to design units. The design is shown in `picture`, a part of the window (all of
// it when the shapes agree, else a letterbox); y grows upward. A point outside the picture maps to
// design units beyond its edges.
struct DesignMapping {
    Size window{450, 800};         // screen coordinates, the unit of mouse events
    Rect picture{0, 0, 450, 800};  // in window coordinates, origin at the top left
    Size design{DesignFit::kDesignWidth, DesignFit::kDesignWidth * 800 / 450};

    // The design width filling the whole window.
    static DesignMapping filling(float windowWidth, float windowHeight,
                                 float designWidth = DesignFit::kDesignWidth);
    // The picture is `pixels` of a drawable `pixelWidth` x `pixelHeight` stretched over the window.
    static DesignMapping fitted(const Size& window, int pixelWidth, int pixelHeight, const PixelRect& pixels,
                                const Size& design);

    Vec2 fromWindow(float x, float y) const;
    // Touch events carry positions as fractions of the window.
    Vec2 fromFraction(float fx, float fy) const { return fromWindow(fx * window.width, fy * window.height); }
};

enum class PointerPhase { Began, Moved, Ended, Cancelled };
struct PointerInput {
    PointerPhase phase;
    Vec2 location;  // design units
};

struct KeyPress {
    KeyCode key;
    bool pressed;  // false: released
    bool operator==(const KeyPress& o) const { return key == o.key && pressed == o.pressed; }
};

enum class LifeInput { Background, Foreground, Quit };

struct Translated {
    std::optional<PointerInput> pointer;
    std::optional<KeyPress> key;
    std::optional<LifeInput> life;
    bool toggleFullscreen = false;  // F11: the window's own key, never the game's
};

// Turns SDL's events into the one finger, the game's keys, the window's key and the application's
// life events. The mouse (left button) and the first finger on the screen are the same single
// pointer: while one holds it, the other is ignored. A key comes as its press and its release only:
// the system's repeats of a held key are dropped.
class SdlInput {
public:
    Translated translate(const SDL_Event& event, const DesignMapping& mapping);
    // The application's life in an event: quitting, leaving the screen, coming back.
    static std::optional<LifeInput> lifeOf(const SDL_Event& event);

private:
    enum class Holder { None, Mouse, Finger };
    std::optional<PointerInput> pointerFrom(const SDL_Event& event, const DesignMapping& mapping);

    Holder holder_ = Holder::None;
    SDL_FingerID finger_ = 0;
    Vec2 last_;
};

}  // namespace engine::sdl
