#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameWorld.h"
#include "engine/events/EventDispatcher.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "platform/PlatformHandler.h"
#include "platform/PlatformJournal.h"
#include "screens/BaseLayer.h"
#include "screens/MenuScene.h"

namespace {

using engine::KeyCode;

constexpr const char* kButtonSound = "sounds/effect_button.wav";
constexpr const char* kMenuBackLine = "=========>>>>>>>> on layer key back";

// The platform lets the menu and the game-over panel show every optional button.
class EveryButtonShown : public PlatformJournal {
public:
    std::optional<std::string> recalledAnswer(const char* method) override {
        const std::string name = method;
        if (name == "isShowMoreGameBtn" || name == "isShowRateGameBtn" || name == "isShowAboutBtn") {
            return std::string("1");
        }
        return std::nullopt;
    }
    void noteAnswer(const char*, const std::string&) override {}
    void noteCallback(const char*, bool) override {}
};

// The keys that press a highlighted button and go back: the keyboard's or a controller's. The arrows
// are the same for both (a controller's d-pad comes as the arrows).
struct Hands {
    const char* name;
    KeyCode press;
    KeyCode back;
};

// Every button of the menu and of each panel reached with the arrows and pressed with a key, as a
// player at a desktop or with a controller does it.
class KeyNavigationFlowTest : public GameWorld, public ::testing::WithParamInterface<Hands> {
protected:
    ~KeyNavigationFlowTest() override { PlatformJournal::install(nullptr); }

    static void showEveryButton() {
        static EveryButtonShown journal;
        PlatformJournal::install(&journal);
    }

    static engine::EventDispatcher* keys() { return engine::Director::getInstance()->getEventDispatcher(); }
    // A key pressed, one frame, and released.
    void key(KeyCode code) {
        keys()->keyPressed(code);
        harness.frame();
        keys()->keyReleased(code);
    }
    void press() { key(GetParam().press); }

    static engine::MenuItem* highlighted() {
        BaseLayer* layer = screen::layer<BaseLayer>();
        return layer != nullptr ? layer->getHighlightedButton() : nullptr;
    }

    // A button as a finger on it shows it: its own selected image, not its normal one.
    static bool showsPressed(engine::MenuItem* item) {
        if (auto* toggle = dynamic_cast<engine::MenuItemToggle*>(item)) {
            item = toggle->getSelectedItem();
        }
        auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item);
        return sprite != nullptr && sprite->getSelectedImage() != nullptr &&
               sprite->getSelectedImage()->isVisible() && !sprite->getNormalImage()->isVisible();
    }

    // Walks the buttons under `root` with the arrows: each step names the button (by its place among
    // the buttons in child order) the key leaves highlighted, and only that one shows pressed. The walk
    // must reach every button.
    void expectWalk(engine::Node* root, const std::vector<std::pair<KeyCode, size_t>>& steps) {
        const std::vector<engine::MenuItem*> items = itemsIn(root);
        std::vector<bool> reached(items.size(), false);
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            key(steps[i].first);
            ASSERT_LT(steps[i].second, items.size());
            ASSERT_EQ(highlighted(), items[steps[i].second]);
            for (size_t j = 0; j < items.size(); ++j) {
                EXPECT_EQ(showsPressed(items[j]), j == steps[i].second) << "button " << j;
            }
            reached[steps[i].second] = true;
        }
        EXPECT_EQ(std::count(reached.begin(), reached.end(), false), 0) << "a button the arrows never reach";
    }

    // On the menu, Play through the highlight: the first key shows it on Play, the second presses.
    void playByKeys() {
        RHRandom::seed(kPieceSeed);
        key(KeyCode::DOWN_ARROW);
        ASSERT_EQ(highlighted(), itemsIn(menu())[0]);
        press();
        harness.advance(0.15f);
    }
    void startPlaying() {
        helpAlreadySeen();
        launch();
        playByKeys();
        ASSERT_NE(game(), nullptr);
        ASSERT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    }
    static int count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_P(KeyNavigationFlowTest, TheMenuWithEveryButtonIsWalkedAndPressed) {
    showEveryButton();
    launch();
    // Play, then the bottom row: help, more games, rate, about, sound.
    ASSERT_EQ(itemsIn(menu()).size(), 6u);
    expectWalk(menu(), {{KeyCode::UP_ARROW, 0},
                        {KeyCode::DOWN_ARROW, 3},
                        {KeyCode::LEFT_ARROW, 2},
                        {KeyCode::LEFT_ARROW, 1},
                        {KeyCode::LEFT_ARROW, 1},
                        {KeyCode::RIGHT_ARROW, 2},
                        {KeyCode::RIGHT_ARROW, 3},
                        {KeyCode::RIGHT_ARROW, 4},
                        {KeyCode::RIGHT_ARROW, 5},
                        {KeyCode::UP_ARROW, 0}});

    // The platform's buttons sound as they do when tapped; the menu stays.
    key(KeyCode::DOWN_ARROW);
    key(KeyCode::LEFT_ARROW);
    harness.takeSounds();
    for (size_t i = 0; i < 3; ++i) {
        press();
        EXPECT_EQ(harness.takeSounds(), std::vector<std::string>{kButtonSound}) << "button " << 2 + i;
        EXPECT_EQ(panelCount(), 0);
        key(KeyCode::RIGHT_ARROW);
    }

    // The sound switch: the sound is heard when switching off, not on, as with a tap; the switch stays
    // highlighted and shows its other item pressed.
    engine::MenuItem* sound = itemsIn(menu())[5];
    ASSERT_EQ(highlighted(), sound);
    ASSERT_TRUE(RHSoundEngine::getInstance()->isSoundEnable());
    press();
    EXPECT_FALSE(RHSoundEngine::getInstance()->isSoundEnable());
    EXPECT_EQ(harness.takeSounds(), std::vector<std::string>{kButtonSound});
    EXPECT_EQ(highlighted(), sound);
    EXPECT_TRUE(showsPressed(sound));
    press();
    EXPECT_TRUE(RHSoundEngine::getInstance()->isSoundEnable());
    EXPECT_EQ(count(harness.takeSounds(), kButtonSound), 0) << "played while sound was still off";

    // Help opens its page; its one button is pressed by key too, and the page zooms out.
    key(KeyCode::LEFT_ARROW);
    key(KeyCode::LEFT_ARROW);
    key(KeyCode::LEFT_ARROW);
    key(KeyCode::LEFT_ARROW);
    press();
    HelpPanel* help = openPanel<HelpPanel>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getShowMode(), HELP_SHOW_MENU);
    EXPECT_FALSE(showsPressed(itemsIn(menu())[1])) << "the menu's highlight does not show under the panel";
    harness.advance(0.3f);
    expectWalk(help, {{KeyCode::DOWN_ARROW, 0}, {KeyCode::UP_ARROW, 0}});
    harness.takeSounds();
    press();
    EXPECT_EQ(harness.takeSounds(), std::vector<std::string>{kButtonSound});
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("res/help.plist"))
        << "the closed help is gone with its sheet";

    // Back on the menu the first key shows the highlight where it was.
    key(KeyCode::RIGHT_ARROW);
    EXPECT_EQ(highlighted(), itemsIn(menu())[1]);
}

TEST_P(KeyNavigationFlowTest, PlayAndTheQuestionAboutAStoredGame) {
    launch();
    // Without the platform's buttons the row holds help and sound.
    ASSERT_EQ(itemsIn(menu()).size(), 3u);
    expectWalk(menu(), {{KeyCode::RIGHT_ARROW, 0},
                        {KeyCode::DOWN_ARROW, 1},
                        {KeyCode::RIGHT_ARROW, 2},
                        {KeyCode::LEFT_ARROW, 1},
                        {KeyCode::UP_ARROW, 0}});

    GameData::getInstance()->setInCompleteGame("0=1=1=0-0-1#");
    harness.takeSounds();
    press();
    ConfirmPanel* question = openPanel<ConfirmPanel>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(harness.takeSounds(), std::vector<std::string>{kButtonSound});
    expectWalk(question, {{KeyCode::LEFT_ARROW, 0}, {KeyCode::RIGHT_ARROW, 1}, {KeyCode::LEFT_ARROW, 0}});

    // Restart, the right button: the stored game goes and the menu stays.
    key(KeyCode::RIGHT_ARROW);
    press();
    EXPECT_EQ(harness.takeSounds(), std::vector<std::string>{kButtonSound});
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_FALSE(GameData::getInstance()->isExistIncompleteGame());
    ASSERT_NE(menu(), nullptr);

    // Asked again, Continue, the first button, opens the game with the stored board.
    GameData::getInstance()->setInCompleteGame("0=1=1=0-0-1#");
    key(KeyCode::UP_ARROW);
    ASSERT_EQ(highlighted(), itemsIn(menu())[0]);
    press();
    ASSERT_NE(openPanel<ConfirmPanel>(), nullptr);
    key(KeyCode::LEFT_ARROW);
    press();
    harness.frame();
    ASSERT_NE(game(), nullptr);
    EXPECT_NE(board()->getBlockAt(0, 0), nullptr) << "the stored game's block";
}

TEST_P(KeyNavigationFlowTest, TheFirstHelpOfAGameClosesByKeyAndTheGameStarts) {
    launch();
    playByKeys();
    HelpPanel* help = openPanel<HelpPanel>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getShowMode(), HELP_SHOW_GAME);
    harness.advance(0.3f);
    expectWalk(help, {{KeyCode::LEFT_ARROW, 0}});
    harness.takeSounds();
    press();
    EXPECT_EQ(harness.takeSounds(), std::vector<std::string>{kButtonSound});
    EXPECT_EQ(board()->getGameState(), GAME_STATE_NONE) << "it slides out first";
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
}

TEST_P(KeyNavigationFlowTest, ThePausePanelsButtons) {
    startPlaying();
    board()->moveCurrentBlockDown();
    ASSERT_GT(LevelData::getInstance()->getScore(), 0);
    // Continue, Restart, Home and the sound switch.
    key(KeyCode::P);
    PausePanel* pause = openPanel<PausePanel>();
    ASSERT_NE(pause, nullptr);
    expectWalk(pause, {{KeyCode::DOWN_ARROW, 0},
                       {KeyCode::DOWN_ARROW, 1},
                       {KeyCode::DOWN_ARROW, 2},
                       {KeyCode::RIGHT_ARROW, 3},
                       {KeyCode::LEFT_ARROW, 2},
                       {KeyCode::UP_ARROW, 1},
                       {KeyCode::UP_ARROW, 0}});

    // Continue.
    harness.takeSounds();
    press();
    EXPECT_EQ(harness.takeSounds(), std::vector<std::string>{kButtonSound});
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_FALSE(game()->getIsPaused());
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    // The sound switch; the panel stays. A new panel's first key starts at its first button.
    key(KeyCode::P);
    key(KeyCode::DOWN_ARROW);
    ASSERT_EQ(highlighted(), itemsIn(openPanel<PausePanel>())[0]);
    key(KeyCode::DOWN_ARROW);
    key(KeyCode::DOWN_ARROW);
    key(KeyCode::RIGHT_ARROW);
    press();
    EXPECT_FALSE(RHSoundEngine::getInstance()->isSoundEnable());
    press();
    EXPECT_TRUE(RHSoundEngine::getInstance()->isSoundEnable());
    EXPECT_EQ(panelCount(), 1);

    // Restart: a new game from the first numbers.
    key(KeyCode::UP_ARROW);
    press();
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_EQ(LevelData::getInstance()->getScore(), 0);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    // Home.
    key(KeyCode::P);
    key(KeyCode::DOWN_ARROW);
    key(KeyCode::DOWN_ARROW);
    key(KeyCode::DOWN_ARROW);
    press();
    harness.frame();
    EXPECT_EQ(game(), nullptr);
    EXPECT_NE(menu(), nullptr);
}

TEST_P(KeyNavigationFlowTest, TheBackKeyClosesAPanelAndOnTheMenuAsksToQuit) {
    startPlaying();
    key(KeyCode::P);
    ASSERT_NE(openPanel<PausePanel>(), nullptr);
    harness.advance(0.3f);
    key(GetParam().back);
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);

    engine::Director::getInstance()->replaceScene(MenuScene::create());
    harness.frame();
    harness.takeLog();
    key(GetParam().back);
    EXPECT_EQ(count(harness.takeLog(), kMenuBackLine), 1);
}

TEST_P(KeyNavigationFlowTest, TheReviveOfferAndTheGameOverPanel) {
    showEveryButton();
    helpAlreadySeen();
    launch();
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, JNI_TRUE);
    playByKeys();
    ASSERT_TRUE(dropUntilOverflow());
    harness.advance(0.3f);
    ConfirmPanel* offer = openPanel<ConfirmPanel>();
    ASSERT_NE(offer, nullptr);
    expectWalk(offer, {{KeyCode::DOWN_ARROW, 0}, {KeyCode::RIGHT_ARROW, 1}, {KeyCode::LEFT_ARROW, 0}});

    // Revive asks for the advertisement; its failure ends the game.
    press();
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_EQ(RHAdManager::getInstance()->getRewardTag(), RHAdManager::kReviveRewardTag);
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdHandle(nullptr, nullptr, JNI_FALSE);
    harness.advance(3.0f);
    GameOverPanel* over = openPanel<GameOverPanel>();
    ASSERT_NE(over, nullptr);
    // Play Again above the row of home, more games and rate.
    expectWalk(over, {{KeyCode::UP_ARROW, 0},
                      {KeyCode::DOWN_ARROW, 2},
                      {KeyCode::LEFT_ARROW, 1},
                      {KeyCode::RIGHT_ARROW, 2},
                      {KeyCode::RIGHT_ARROW, 3},
                      {KeyCode::UP_ARROW, 0}});

    harness.takeSounds();
    press();
    const std::vector<std::string> sounds = harness.takeSounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), kButtonSound);
    harness.advance(0.3f);
    EXPECT_EQ(panelCount(), 0);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING) << "played again";

    // The next offer is declined with its right button, and Home leaves the lost game.
    Java_com_pelorin_shelfkit_PlatformHandler_rewardAdReady(nullptr, nullptr, JNI_TRUE);
    ASSERT_TRUE(dropUntilOverflow());
    harness.advance(0.3f);
    ASSERT_NE(openPanel<ConfirmPanel>(), nullptr);
    key(KeyCode::RIGHT_ARROW);
    key(KeyCode::RIGHT_ARROW);
    press();
    EXPECT_EQ(board()->getGameState(), GAME_STATE_OVER_ANIMATION);
    harness.advance(3.0f);
    ASSERT_NE(openPanel<GameOverPanel>(), nullptr);
    key(KeyCode::DOWN_ARROW);
    key(KeyCode::DOWN_ARROW);
    key(KeyCode::LEFT_ARROW);
    press();
    harness.frame();
    EXPECT_EQ(game(), nullptr);
    EXPECT_NE(menu(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Hands, KeyNavigationFlowTest,
                         ::testing::Values(Hands{"Enter", KeyCode::ENTER, KeyCode::BACK},
                                           Hands{"Space", KeyCode::SPACE, KeyCode::BACK},
                                           Hands{"controller", KeyCode::PAD_A, KeyCode::PAD_B}),
                         [](const ::testing::TestParamInfo<Hands>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
