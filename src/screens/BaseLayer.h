#pragma once

#include "engine/events/KeyCode.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
}
class RHKeyBackListener;

// A screen's layer. With back-key listening on, the released back key goes to the open panel if there
// is one, otherwise to onLayerKeyBack().
class BaseLayer : public engine::Layer {
public:
    void onEnter() override;
    void onExit() override;

    virtual void onLayerKeyBack() {}
    void onKeyReleasedHandle(engine::KeyCode key, engine::Event* event);

    // The panel the back key would reach on the running scene, or none.
    static RHKeyBackListener* findOpenPanel();

protected:
    BaseLayer() = default;

    bool isKeyBackEnabled = false;
};
