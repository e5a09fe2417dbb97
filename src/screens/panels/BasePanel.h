#pragma once

#include <functional>
#include <new>

#include "engine/base/Unowned.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuHighlight.h"
#include "screens/panels/RHKeyBackListener.h"

// A modal panel: a dimmed backdrop over the whole window that swallows every touch, a body that pops in
// when shown and out before the panel goes, and the hook the back key reaches it by.
class BasePanel : public engine::Node, public RHKeyBackListener {
public:
    using Callback = std::function<void()>;

    static constexpr int kLocalZOrder = 900;
    static constexpr float kPopScale = 0.1f;
    static constexpr float kPopDuration = 0.15f;
    static constexpr engine::Color4B kBackdropColor{0, 0, 0, 180};

    static BasePanel* create() { return engine::makeUnownedInit(new (std::nothrow) BasePanel); }

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Closes the panel.
    void onKeyBackHandle() override;
    // Puts the panel on the running scene and pops the body in.
    virtual void showPanel();
    // Pops the body out, then runs the remove callback and takes the panel off its parent. Without a
    // body the panel stays.
    virtual void removePanel();
    void setRemoveCallback(const Callback& callback) { _removeCallback = callback; }
    // From the start of the pop-out on, the buttons that close the panel and the back key do nothing: a
    // quick second tap must not answer the panel again (confirm, then cancel).
    bool isClosing() const { return _isClosing; }

    engine::Node* getBody() const { return _body; }
    // What the keys move over the panel's buttons (the screen's layer hands them on).
    engine::MenuHighlight& getKeyHighlight() { return _keyHighlight; }

protected:
    BasePanel() = default;
    ~BasePanel() override = default;

    // Makes `body` the panel's board, centred on the window.
    void addCentredBody(engine::Node* body);

    // The animated board, a child of the panel.
    engine::Node* _body = nullptr;

    // Runs a callback that may replace the scene or drop the last share of this panel.
    void runCallback(const Callback& callback);
    // Every button of a panel sounds before it acts.
    static void playButtonSound();
    // For panels that close with an animation of their own.
    void setClosing() { _isClosing = true; }

private:
    Callback _removeCallback;
    bool _isClosing = false;
    engine::MenuHighlight _keyHighlight{this};
};
