#pragma once

#include "screens/panels/BasePanel.h"
#include "toolkit/RHTextureManager.h"

namespace engine {
class MenuItemToggle;
}

// Shown while play is paused: continue, restart, home and the sound switch. Continue and restart are
// handed back through callbacks; home and sound are handled here.
class PausePanel : public BasePanel {
public:
    static PausePanel* create() { return engine::makeUnownedInit(new (std::nothrow) PausePanel); }

    bool init() override;

    void setResumeCallback(const Callback& callback) { _resumeCallback = callback; }
    void setRestartCallback(const Callback& callback) { _restartCallback = callback; }

    void onResume(engine::Ref* sender);
    void onRestart(engine::Ref* sender);
    void onBackHome(engine::Ref* sender);
    void onSound(engine::Ref* sender);
    // Continues, like the continue button.
    void onKeyBackHandle() override;

private:
    // Holds the two pictures for as long as the panel lives.
    PausePanel();
    engine::MenuItemToggle* makeSoundSwitch();

    Callback _resumeCallback;
    Callback _restartCallback;
    RHHeldImages _heldImages;
};
