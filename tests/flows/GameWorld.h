#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/MenuItem.h"
#include "platform/RHAdManager.h"
#include "rules/BlockGroupFactory.h"
#include "rules/GameBoard.h"
#include "rules/LevelData.h"
#include "save/GameData.h"
#include "screens/MenuLayer.h"
#include "screens/game/GameLayer.h"
#include "screens/panels/BasePanel.h"
#include "screens/panels/ConfirmPanel.h"
#include "screens/panels/GameOverPanel.h"
#include "screens/panels/HelpPanel.h"
#include "screens/panels/PausePanel.h"
#include "screens/panels/RHKeyBackListener.h"
#include "support/GameSingletons.h"
#include "support/MenuItems.h"
#include "support/ScreenQueries.h"
#include "toolkit/RHAnimationManager.h"
#include "toolkit/RHRandom.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTextureManager.h"

// The whole application launched in the harness, with helpers that find what is on screen and touch
// it where it lies; every game singleton is released afterwards.
class GameWorld : public ::testing::Test {
protected:
    explicit GameWorld(const engine::testing::HarnessOptions& options = {}) : harness(options) {}

    ~GameWorld() override {
        engine::Director::getInstance()->end();
        harness.frame();
        releaseGameSingletons();
    }

    void launch() {
        harness.launch(app);
        harness.frame();
    }

    // The first-game help is taken as seen.
    static void helpAlreadySeen() {
        GameData::getInstance()->setIsNeedHelp(false);
        GameData::getInstance()->saveData();
    }

    static engine::Scene* scene() { return engine::Director::getInstance()->getRunningScene(); }
    static engine::Size window() { return engine::Director::getInstance()->getWinSize(); }

    template <class Layer>
    static Layer* layer() {
        return screen::layer<Layer>();
    }
    static GameLayer* game() { return layer<GameLayer>(); }
    static MenuLayer* menu() { return layer<MenuLayer>(); }
    static GameBoard* board() { return game() != nullptr ? game()->getGameBoard() : nullptr; }

    // The panel the back key would reach, as its own type.
    template <class Panel>
    static Panel* openPanel() {
        return scene() != nullptr ? dynamic_cast<Panel*>(scene()->getChildByTag(PANEL_TAG)) : nullptr;
    }
    static int panelCount() {
        int count = 0;
        for (engine::Node* child : scene()->getChildren()) {
            count += child->getTag() == PANEL_TAG ? 1 : 0;
        }
        return count;
    }

    static std::vector<engine::MenuItem*> itemsIn(engine::Node* node) { return menuItemsIn(node); }
    static engine::Vec2 centreOf(const engine::Node* node) { return screen::centreOf(node); }
    void tapNode(const engine::Node* node) {
        const engine::Vec2 centre = centreOf(node);
        harness.tap(centre.x, centre.y);
        harness.frame();
    }

    // The game screen's own buttons at their places beside the board.
    engine::Vec2 pauseButtonPlace() const { return sideButtonPlace(true); }
    engine::Vec2 helpButtonPlace() const { return sideButtonPlace(false); }
    void tapAt(const engine::Vec2& place) {
        harness.tap(place.x, place.y);
        harness.frame();
    }
    // Play on the menu; the pieces of the game that follows come in the same order on every run.
    void tapPlay() {
        RHRandom::seed(kPieceSeed);
        tapAt(engine::Vec2(0.5f * window().width, 0.48f * window().height));
    }

    // One swipe down over the board: the piece drops.
    void swipeDown() {
        harness.touchDown(300, 700);
        harness.touchMove(300, 640);
        harness.touchUp(300, 580);
        harness.frame();
    }

    // Drops pieces until the board leaves play; false if it never does.
    bool dropUntilOverflow(int maxDrops = 200) {
        for (int i = 0; i < maxDrops; ++i) {
            if (board()->getGameState() != GAME_STATE_PLAYING) {
                return true;
            }
            swipeDown();
            harness.advance(0.05f);
        }
        return board()->getGameState() != GAME_STATE_PLAYING;
    }

    static constexpr unsigned kPieceSeed = 20261223;

    engine::testing::Harness harness;
    AppDelegate app;

private:
    static engine::Vec2 sideButtonPlace(bool top) {
        GameBoard* gameBoard = board();
        const engine::Size boardSize = gameBoard->getContentSize();
        const float x1 = window().width - (window().width - boardSize.width) / 2;
        const float y0 = gameBoard->getPosition().y;
        const float buttonHeight = engine::SpriteFrameCache::getInstance()
                                       ->getSpriteFrameByName("btn_small_nor.png")
                                       ->getOriginalSize()
                                       .height;
        return engine::Vec2(x1,
                            top ? y0 + boardSize.height - 0.52f * buttonHeight : y0 + 0.52f * buttonHeight);
    }
};
