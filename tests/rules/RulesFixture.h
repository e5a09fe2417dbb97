#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "platform/RHAdManager.h"
#include "rules/BaseBlock.h"
#include "rules/BlockGroupFactory.h"
#include "rules/GameBoard.h"
#include "rules/LevelData.h"
#include "save/GameData.h"
#include "support/GameSingletons.h"
#include "toolkit/RHAnimationManager.h"
#include "toolkit/RHSoundEngine.h"

// An engine up and headless, with the block, spark and light frames the rules show, and every game
// singleton released afterwards so each test starts from scratch.
class RulesFixture : public testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<engine::testing::Harness>();
        installFrames();
        installFallbackAssets();
    }

    void TearDown() override {
        engine::Director::getInstance()->end();
        harness->frame();
        releaseGameSingletons();
        harness.reset();
    }

    static void drainPool() { engine::AutoreleasePool::getInstance().drain(); }

    std::unique_ptr<engine::testing::Harness> harness;

private:
    // Sounds and the break particles the rules start, for runs without the built asset pack: the
    // pack's own files come first in the search order.
    static void installFallbackAssets() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string dir = files->getWritablePath() + "rules_fallback/";
        std::filesystem::create_directories(dir + "sounds");
        std::filesystem::create_directories(dir + "particles");
        for (const char* sound : {"effect_move.wav", "effect_down.mp3", "effect_clear.mp3", "effect_good.mp3",
                                  "effect_great.mp3", "effect_excellent.wav", "effect_amazing.mp3",
                                  "effect_start_game.mp3", "effect_fail.mp3", "effect_revive.wav"}) {
            std::ofstream(dir + "sounds/" + sound) << "";
        }
        std::ofstream(dir + "particles/block_break.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>duration</key><real>0.1</real><key>maxParticles</key><integer>4</integer>"
               "<key>life</key><real>0.2</real></dict></plist>\n";
        files->addSearchPath(dir);
    }

    static void installFrames() {
        engine::Texture2D* texture =
            engine::Texture2D::createWithPixels(std::vector<uint8_t>(4 * 42 * 42, 255), 42, 42);
        std::vector<std::string> names(std::begin(BLOCK_FRAME_NAMES), std::end(BLOCK_FRAME_NAMES));
        for (int i = 0; i < 5; ++i) {
            names.push_back("spark_" + std::to_string(i) + ".png");
        }
        for (const std::string& name : names) {
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create(texture, engine::Rect(0, 0, 42, 42)), name);
        }
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, 42, 10)), "special_light.png");
    }
};

// A board on the running scene, driven tick by tick.
class BoardFixture : public RulesFixture {
protected:
    static constexpr float TICK = 0.05f;

    void SetUp() override {
        RulesFixture::SetUp();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        createBoard();
    }

    void createBoard() {
        if (board) {
            board->removeFromParent();
        }
        board = GameBoard::create();
        scene->addChild(board);
        harness->frame();
        harness->takeSounds();
    }

    // Makes the piece current at (x, y) in play, as a generator that dealt it would.
    BaseBlockGroup* makeCurrent(BaseBlockGroup* group, int x, int y) {
        group->setColorIndex(3);
        board->addANewBlockGroup(group);
        board->setGameState(GAME_STATE_PLAYING);
        board->moveCurrentBlockToGrid(x, y);
        board->updateShadow();
        return group;
    }

    BaseBlock* put(int x, int y, int color = 2) {
        BaseBlock* block = BaseBlock::create();
        block->setXNum(x);
        block->setYNum(y);
        block->setColorIndex(color);
        board->addABlock(block);
        return block;
    }

    // A row drawn as text: '#' for a block, '.' for an empty cell; columns from the left.
    void putRow(int y, const std::string& row) {
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            if (row[x] == '#') {
                put(x, y);
            }
        }
    }

    std::string rowText(int y) const {
        std::string text;
        for (int x = 0; x < 10; ++x) {
            text += board->getBlockAt(x, y) ? '#' : '.';
        }
        return text;
    }

    // Boards's children at a draw order, optionally of one kind.
    template <class T = engine::Node>
    int childrenAt(int z) const {
        int count = 0;
        for (engine::Node* child : board->getChildren()) {
            if (child->getLocalZOrder() == z && dynamic_cast<T*>(child)) {
                ++count;
            }
        }
        return count;
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            board->boardLoop(TICK);
        }
    }

    // The board's timer as the game screen runs it: every 0.05 s of engine time.
    void runBoardLoop() {
        GameBoard* target = board;
        board->schedule([target](float dt) { target->boardLoop(dt); }, "test_board_loop", TICK,
                        engine::REPEAT_FOREVER, 0);
    }

    engine::Scene* scene = nullptr;
    GameBoard* board = nullptr;
};
