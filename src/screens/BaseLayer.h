#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
}
class RHKeyBackListener;

// A screen's layer. With back-key listening on, the released back key goes to the open panel if there
// is one, otherwise to onLayerKeyBack(); a key pressed before this layer listened or under another
// panel than the one open at its release acts on nothing.
class BaseLayer : public engine::Layer {
public:
    void onEnter() override;
    void onExit() override;

    virtual void onLayerKeyBack() {}
    void onKeyPressedHandle(engine::KeyCode key, engine::Event* event);
    void onKeyReleasedHandle(engine::KeyCode key, engine::Event* event);

    // The panel the back key would reach on the running scene, or none.
    static RHKeyBackListener* findOpenPanel();

protected:
    BaseLayer() = default;

    // Adds the picture in `file` centred on the window; a window relatively taller than the picture gets
    // it scaled uniformly to its full height.
    void addFullScreenBackground(const std::string& file);

    bool isKeyBackEnabled = false;

private:
    static engine::Node* findOpenPanelNode();

    bool isBackKeyDown = false;
    engine::RefPtr<engine::Node> backKeyPanel;  // open when the back key went down
};
