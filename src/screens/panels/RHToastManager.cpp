/*
 * Funnels four entry points into one: a key becomes text, a missing position becomes the window's
 * centre, and the overload with a position builds the toast and adds it to the running scene.
 */
#include "screens/panels/RHToastManager.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "screens/panels/MessageToast.h"
#include "toolkit/RHTextManager.h"

namespace {

engine::Vec2 windowCentre() {
    // Read afresh for each toast; a 1280 by 720 window gives (640, 360).
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    return engine::Vec2(window.width * 0.5f, window.height * 0.5f);
}

}  // namespace

void RHToastManager::showToast(const std::string& text, float duration) {
    showToast(text, windowCentre(), duration);
}

void RHToastManager::showToast(const std::string& text, const engine::Vec2& position, float duration) {
    MessageToast* toast = MessageToast::create();
    if (toast == nullptr) {
        return;
    }
    // The duration must be set before addChild, because the toast's time starts when it enters the
    // scene.
    toast->setData(text, duration);
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        toast->setPosition(position);
        scene->addChild(toast, kLocalZOrder);
    }
}

void RHToastManager::showToastWithPlist(const std::string& key, float duration) {
    showToast(RHTextManager::getInstance()->getStringByName(key), duration);
}

void RHToastManager::showToastWithPlist(const std::string& key, const engine::Vec2& position,
                                        float duration) {
    showToast(RHTextManager::getInstance()->getStringByName(key), position, duration);
}
