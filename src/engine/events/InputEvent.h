#pragma once

#include "engine/base/Types.h"
#include "engine/events/KeyCode.h"

namespace engine {

// One input as it enters the engine: the finger, in design units with the origin at the lower left,
// or a key.
struct InputEvent {
    enum class Kind { TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED, TOUCH_CANCELLED, KEY_PRESSED, KEY_RELEASED };

    Kind kind = Kind::TOUCH_CANCELLED;
    Vec2 location;                // touches began, moved and ended
    KeyCode key = KeyCode::NONE;  // keys

    bool operator==(const InputEvent& other) const {
        return kind == other.kind && location.x == other.location.x && location.y == other.location.y &&
               key == other.key;
    }
};

}  // namespace engine
