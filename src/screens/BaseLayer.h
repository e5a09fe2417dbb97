#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuHighlight.h"

namespace engine {
class Event;
class MenuItem;
}  // namespace engine
class RHKeyBackListener;

// A screen's layer. With key listening on, the released back key goes to the open panel if there is
// one, otherwise to onLayerKeyBack(); a back key pressed before this layer listened or under another
// panel than the one open at its release acts on nothing. While a panel is open the other keys reach
// its buttons: the arrows move its highlight over them and Enter, Space or a controller's A press the
// highlighted one, a controller's B is the back key. With no panel open they reach the layer's own
// buttons the same way if it offers them (hasKeyButtons), else the layer's own key handlers.
class BaseLayer : public engine::Layer {
public:
    void onEnter() override;
    void onExit() override;

    virtual void onLayerKeyBack() {}
    void onKeyPressedHandle(engine::KeyCode key, engine::Event* event);
    void onKeyReleasedHandle(engine::KeyCode key, engine::Event* event);

    // The panel the back key would reach on the running scene, or none.
    static RHKeyBackListener* findOpenPanel();
    // The button the keys have highlighted, on the open panel or among the layer's own, or none.
    engine::MenuItem* getHighlightedButton() const;

protected:
    BaseLayer() = default;

    // Adds the picture in `file` centred on the window; a window relatively taller than the picture gets
    // it scaled uniformly to its full height.
    void addFullScreenBackground(const std::string& file);

    // Whether the keys reach the layer's own buttons while no panel is open; otherwise they go to the
    // handlers below.
    virtual bool hasKeyButtons() const { return false; }
    // Keys while no panel is open and the layer offers no buttons to them, the back key aside. Every
    // release comes here but that of a key that was taken as the back key.
    virtual void onLayerKeyPressed(engine::KeyCode /*key*/) {}
    virtual void onLayerKeyReleased(engine::KeyCode /*key*/) {}

    bool isKeyBackEnabled = false;

private:
    static engine::Node* findOpenPanelNode();
    // The highlight the keys move while `panel` is open (none: no panel is), or none.
    engine::MenuHighlight* highlightFor(engine::Node* panel);

    engine::KeyCode backKeyDown = engine::KeyCode::NONE;  // the key pressed as the back key, if any
    engine::RefPtr<engine::Node> backKeyPanel;            // open when the back key went down
    engine::MenuHighlight ownHighlight{this};             // over the layer's own buttons
};
