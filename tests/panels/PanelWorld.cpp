/*
 * Sets up and takes down the world the panel tests run in. Construction loads the sheets,
 * assembles the scene with its key-listening layer and runs one frame; destruction ends the
 * director, runs one more frame and only then releases the singletons. Taps go through the harness
 * at a node's position in the world.
 */
#include "PanelWorld.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "rules/LevelData.h"
#include "save/GameData.h"
#include "screens/panels/RHKeyBackListener.h"
#include "support/GameSingletons.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTextureManager.h"

namespace panelstest {

PanelWorld::PanelWorld(const engine::testing::HarnessOptions& options) : harness(options) {
    RHTextureManager::getInstance()->addTextureByPlistFile("res/common_btns.plist", "res/common_btns.png");
    RHTextureManager::getInstance()->addTextureByPlistFile("res/stackora.plist", "res/stackora.png");
    engine::Director* director = engine::Director::getInstance();
    window = director->getWinSize();
    scene = engine::Scene::create();
    layer = engine::Layer::create();
    scene->addChild(layer);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key != engine::KeyCode::BACK) {
            return;
        }
        // Asks for the running scene at the time of the key rather than using the member, since a
        // test may have replaced the scene.
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        // The cast gives null both when no child has the tag and when that child takes no back
        // key; either way the layer counts the key.
        if (auto* panel = dynamic_cast<RHKeyBackListener*>(running->getChildByTag(PANEL_TAG))) {
            panel->onKeyBackHandle();
        } else {
            ++layerBacks;
        }
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
    director->runWithScene(scene);
    // The first frame gets the scene going, and whatever it played or logged is then thrown away
    // so that a test starts with empty lists.
    harness.frame();
    harness.takeSounds();
    harness.takeLog();
}

PanelWorld::~PanelWorld() {
    // Panels let go of their textures as they die, so the scene goes before the texture manager.
    engine::Director::getInstance()->end();
    harness.frame();
    releaseGameSingletons();
}

engine::Vec2 PanelWorld::centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // Starts from the node's own space, so the position and scale of its parents are included.
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

void PanelWorld::tapNode(const engine::Node* node) {
    const engine::Vec2 centre = centreOf(node);
    harness.tap(centre.x, centre.y);
}

}  // namespace panelstest
