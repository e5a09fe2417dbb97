#pragma once

#include <string>

#include "engine/scene/Scene.h"

// A screen that plays its own music while it is on screen.
class BaseScene : public engine::Scene {
public:
    std::string getBgm() const { return backgroundMusic; }
    bool isBgmLoop() const { return musicLoops; }
    float getBgmVolume() const { return musicVolume; }

    // The layer enters first, so its listeners and timers exist before the music starts.
    void onEnter() override;

protected:
    BaseScene() = default;

    std::string backgroundMusic;
    bool musicLoops = true;
    float musicVolume = 1.0f;
};
