#pragma once

namespace engine {

// Keys the engine reports. BACK is the Android back key and Escape on the desktop.
enum class KeyCode {
    NONE,
    BACK,
    LEFT_ARROW,
    RIGHT_ARROW,
    UP_ARROW,
    DOWN_ARROW,
    P,
};

}  // namespace engine
