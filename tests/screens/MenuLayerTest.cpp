/*
 * Tests the menu screen and what happens around it: the best score, the bottom row, the sound
 * switch, the help page, the seeding of random numbers, the change between menu and game, and the
 * time in the background. Stored values that a test depends on are set before launch(), so that
 * the menu is built from them. Results are read from the node tree, the log, the list of sounds or
 * the texture cache.
 */
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "../flows/GameWorld.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/MenuItemToggle.h"
#include "screens/GameScene.h"
#include "screens/MenuScene.h"
#include "toolkit/RHRandom.h"
#include "toolkit/RHShaderNode.h"

namespace {

constexpr const char* kButtonSound = "sounds/effect_button.wav";

class MenuLayerTest : public GameWorld {
protected:
    // The items of the bottom row, which lies in the bar rather than on the layer.
    static std::vector<engine::MenuItem*> bottomRow() {
        std::vector<engine::MenuItem*> row;
        for (engine::MenuItem* item : itemsIn(menu())) {
            // The parent of an item is its menu, and the parent of that menu tells where the menu
            // was added. Items of menus that sit directly on the layer are left out.
            if (item->getParent()->getParent() != menu()) {
                row.push_back(item);
            }
        }
        return row;
    }

    static int count(const std::vector<std::string>& sounds, const std::string& file) {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), file));
    }
};

TEST_F(MenuLayerTest, BestScoreSitsInTheShaderCircle) {
    GameData::getInstance()->recordHighScore(4321);
    launch();
    RHShaderNode* circle = nullptr;
    std::vector<std::string> texts;
    for (engine::Node* child : menu()->getChildren()) {
        // Keeps the first shader node and ignores later ones.
        circle = circle != nullptr ? circle : dynamic_cast<RHShaderNode*>(child);
        if (auto* label = dynamic_cast<engine::Label*>(child)) {
            texts.push_back(label->getString());
        }
    }
    ASSERT_NE(circle, nullptr);
    const engine::Size win = window();
    EXPECT_FLOAT_EQ(circle->getContentSize().width, 0.5f * win.width);
    EXPECT_FLOAT_EQ(circle->getContentSize().height, 0.5f * win.width);
    const engine::Vec2 centre = centreOf(circle);
    EXPECT_NEAR(centre.x, 0.5f * win.width, 0.01);
    EXPECT_NEAR(centre.y, 0.78f * win.height, 0.01);
    // Only labels directly on the layer are collected, in child order: the number first, then its
    // caption.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "4321");
    EXPECT_EQ(texts[1], RHTextManager::getInstance()->getStringByName("str_best_record"));
}

TEST_F(MenuLayerTest, WithoutOptionalButtonsTheRowIsHelpAndSound29Apart) {
    launch();
    const std::vector<engine::MenuItem*> row = bottomRow();
    ASSERT_EQ(row.size(), 2u);
    EXPECT_NEAR(row[1]->getBoundingBox().getMinX() - row[0]->getBoundingBox().getMaxX(), 29, 0.01);
    EXPECT_NE(dynamic_cast<engine::MenuItemToggle*>(row[1]), nullptr);
    // The gap shrinks as the row fills: 29 for two buttons as measured above, 22 for three and 15
    // for four. These two are asked for directly because this launch shows two buttons.
    EXPECT_EQ(MenuLayer::bottomRowGap(3), 22);
    EXPECT_EQ(MenuLayer::bottomRowGap(4), 15);
}

TEST_F(MenuLayerTest, SoundSwitchStartsFromTheStoredSettingAndTurnsIt) {
    RHSoundEngine::getInstance()->setSoundEnable(false);
    launch();
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(bottomRow().back());
    ASSERT_NE(toggle, nullptr);
    // Index 1 is the picture for sound off, index 0 the one for sound on.
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    // Drops the sounds of the launch, so the counts below belong to the taps.
    harness.takeSounds();

    tapNode(toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_TRUE(RHSoundEngine::getInstance()->isSoundEnable());
    EXPECT_EQ(count(harness.takeSounds(), kButtonSound), 0) << "played while sound was still off";

    tapNode(toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_FALSE(RHSoundEngine::getInstance()->isSoundEnable());
    // The click is requested before the setting changes. Switching off is therefore still heard
    // once, while switching on stays silent.
    EXPECT_EQ(count(harness.takeSounds(), kButtonSound), 1);
}

TEST_F(MenuLayerTest, HelpOpensAsAFullPageAndTheBackKeyClosesIt) {
    launch();
    tapNode(bottomRow().front());
    HelpPanel* help = openPanel<HelpPanel>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getShowMode(), HELP_SHOW_MENU);
    // Lets the page finish opening before the key arrives; the log is then emptied so that it
    // covers the key alone.
    harness.advance(0.3f);
    harness.takeLog();
    harness.back();
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_NE(menu(), nullptr);
    const std::vector<std::string> log = harness.takeLog();
    // This text would show that a layer had answered the key too. The open panel has to keep it to
    // itself.
    EXPECT_EQ(std::count(log.begin(), log.end(), "=========>>>>>>>> on layer key back"), 0);
}

// Whether the game's generator was last started from the clock at some second from `from` to now, and
// draws from the start of that seed's sequence.
bool drawsAsSeededByTheClockSince(std::time_t from) {
    const uint32_t seed = RHRandom::getSeed();
    const std::time_t to = std::time(nullptr);
    // A new engine with the same seed gives the number the game's generator must deliver next if
    // nothing has been drawn since seeding. The comparison draws that number itself, so it works
    // once for each seeding.
    RHRandom::Engine fresh(seed);
    return seed >= from && seed <= to && RHRandom::nextRaw() == static_cast<int>(fresh() >> 1);
}

TEST_F(MenuLayerTest, EveryMenuBuildSeedsTheRandomNumbersFromTheClockAndLogsTheSeed) {
    // A seed of 1 lies far before the present time, so a menu that failed to seed would not pass
    // the range check.
    RHRandom::seed(1);
    harness.takeLog();
    std::time_t from = std::time(nullptr);
    harness.launch(app);
    const std::vector<std::string> log = harness.takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "random seed: " + std::to_string(RHRandom::getSeed())), 1);
    // Compared before a frame is run, since a frame could draw numbers and move the sequence on.
    EXPECT_TRUE(drawsAsSeededByTheClockSince(from)) << "the first menu";
    harness.frame();

    RHRandom::seed(1);
    from = std::time(nullptr);
    // Building the scene is enough to seed again; it does not have to run.
    ASSERT_NE(MenuScene::create(), nullptr);
    EXPECT_TRUE(drawsAsSeededByTheClockSince(from)) << "a menu built again";
}

TEST_F(MenuLayerTest, ScenesHoldTheirPicturesAndMusicWhileTheyLive) {
    helpAlreadySeen();
    launch();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    EXPECT_NE(textures->getTextureForKey("imgs/menu_bg.png"), nullptr);
    // Removes the menu's music from the list, so the count below belongs to the game screen.
    harness.takeSounds();
    tapPlay();
    harness.frame();
    auto* gameScene = dynamic_cast<GameScene*>(scene());
    ASSERT_NE(gameScene, nullptr);
    EXPECT_EQ(gameScene->getBgm(), "sounds/bgm_game.mp3");
    EXPECT_EQ(count(harness.takeSounds(), "sounds/bgm_game.mp3"), 1);
    // The menu's picture leaves the cache with its scene, while the game's own pictures are now
    // loaded.
    EXPECT_EQ(textures->getTextureForKey("imgs/menu_bg.png"), nullptr);
    for (const char* image : {"imgs/game_bg.png", "imgs/game_board_bg.png", "imgs/game_board_fg.png"}) {
        EXPECT_NE(textures->getTextureForKey(image), nullptr) << image;
    }

    harness.advance(0.2f);
    tapAt(pauseButtonPlace());
    harness.advance(0.3f);
    // The third item of the pause panel leads back to the menu, which exchanges pictures and music
    // the other way round.
    tapNode(itemsIn(openPanel<PausePanel>())[2]);
    harness.frame();
    ASSERT_NE(dynamic_cast<MenuScene*>(scene()), nullptr);
    EXPECT_EQ(textures->getTextureForKey("imgs/game_bg.png"), nullptr);
    EXPECT_NE(textures->getTextureForKey("imgs/menu_bg.png"), nullptr);
    EXPECT_EQ(count(harness.takeSounds(), "sounds/bgm_menu.mp3"), 1);
}

TEST_F(MenuLayerTest, TheBackgroundStopsTheClockAndTheSoundAndTheForegroundResumesBoth) {
    helpAlreadySeen();
    launch();
    tapPlay();
    harness.advance(0.2f);
    // Started by the test itself to get an id whose state can be asked before and after.
    const int music = engine::AudioEngine::play2d("sounds/bgm_game.mp3", true);
    BaseBlockGroup* piece = board()->getCurrentGroup();
    const int row = piece->getYNum();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(engine::AudioEngine::getState(music), engine::AudioState::PAUSED);
    // With the clock stopped the piece stays in its row for 3 s, although 1.1 s are enough to
    // lower it once the game is back in front.
    harness.advance(3.0f);
    EXPECT_EQ(piece->getYNum(), row);
    EXPECT_EQ(panelCount(), 0) << "nothing opens in the background";
    EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame()) << "nothing is stored";

    app.applicationWillEnterForeground();
    EXPECT_EQ(engine::AudioEngine::getState(music), engine::AudioState::PLAYING);
    harness.advance(1.1f);
    EXPECT_LT(piece->getYNum(), row);
}

}  // namespace
