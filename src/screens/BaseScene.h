#pragma once

#include <initializer_list>
#include <string>

#include "engine/scene/Scene.h"
#include "toolkit/RHTextureManager.h"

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

    // Loads stand-alone images the scene holds while it lives; they are let go when it dies.
    void holdImages(std::initializer_list<const char*> images) { heldImages.hold(images); }
    // Adds the screen's layer; false when there is none to add.
    bool addLayer(engine::Node* layer);

    std::string backgroundMusic;
    bool musicLoops = true;
    float musicVolume = 1.0f;

private:
    RHHeldImages heldImages;
};
