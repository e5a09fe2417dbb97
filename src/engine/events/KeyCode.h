#pragma once

namespace engine {

// Keys the engine reports. BACK is the Android back key and Escape on the desktop; PAD_A and PAD_B are
// a game controller's south and east buttons, which mean different things on different screens.
enum class KeyCode {
    NONE,
    BACK,
    LEFT_ARROW,
    RIGHT_ARROW,
    UP_ARROW,
    DOWN_ARROW,
    P,
    SPACE,
    ENTER,
    PAD_A,
    PAD_B,
};

}  // namespace engine
