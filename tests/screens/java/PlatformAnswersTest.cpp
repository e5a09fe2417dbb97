#include <vector>

#include "../../flows/GameWorld.h"
#include "engine/jni/JavaVM.h"
#include "engine/nodes/Label.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Menu.h"
#include "platform/JavaSide.h"
#include "screens/MenuScene.h"
#include "screens/SplashScene.h"

namespace {

// The screens with the desktop Java side asking for the splash, a notch, every optional button (with an
// About page to open) and a rewarded advertisement that pays.
class PlatformAnswersTest : public GameWorld {
protected:
    void SetUp() override {
        engine::jni::JavaVMOptions options;
        options.classpath = BRICKVALE_JAVA_CLASSPATH;
        options.extra = {"-Dshelfkit.properties=" SCREENS_PLATFORM_PROPERTIES,
                         "-Dshelfkit.aboutPage=" SCREENS_ABOUT_PAGE};
        ASSERT_TRUE(engine::jni::startJavaVM(options));
        ASSERT_TRUE(JavaSide::start(BRICKVALE_JAVA_CLASSPATH));
    }

    // Frames with the Java side delivering its callbacks, as the program does.
    void advanceWithJavaSide(float seconds) {
        for (float passed = 0; passed < seconds; passed += 1.0f / 60) {
            // Pumped before the frame, so the frame already sees what the callbacks changed.
            JavaSide::pump();
            harness.frame();
        }
    }

    void passSplash() {
        launch();
        // The splash lasts 3.5 s, which leaves 0.1 s to spare.
        harness.advance(3.6f);
        ASSERT_NE(menu(), nullptr);
    }
};

std::string labelText(engine::Node* scene, int tag) {
    auto* label = dynamic_cast<engine::Label*>(scene->getChildByTag(tag));
    return label != nullptr ? label->getString() : "<none>";
}

TEST_F(PlatformAnswersTest, SplashShowsItsDefaultsThenTurnsIntoTheMenuAfterThreeAndAHalfSeconds) {
    launch();
    auto* splash = dynamic_cast<SplashScene*>(scene());
    ASSERT_NE(splash, nullptr);
    // The texts the build was configured with.
    EXPECT_EQ(labelText(splash, SplashScene::kRegistrationTag), SCREENS_DEFAULT_REGISTRATION_NUM);
    EXPECT_EQ(labelText(splash, SplashScene::kHolderTag), SCREENS_HOLDER_NAME);
    bool showsEightPlus = false;
    // The age label lies inside a child of the splash, so the search goes one level deeper than
    // labelText() does.
    for (engine::Node* child : splash->getChildren()) {
        for (engine::Node* inner : child->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(inner);
            showsEightPlus = showsEightPlus || (label != nullptr && label->getString() == "8+");
        }
    }
    EXPECT_TRUE(showsEightPlus) << "an empty age text shows 8+";
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(img_game_age), nullptr);

    // The two steps enclose the limit: still the splash at 3.4 s, already the menu at 3.6 s.
    harness.advance(3.4f);
    EXPECT_EQ(scene(), splash);
    harness.advance(0.2f);
    EXPECT_NE(dynamic_cast<MenuScene*>(scene()), nullptr);
    // The replaced splash gets one more frame to go, and its picture leaves the cache with it.
    harness.frame();
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(img_game_age), nullptr)
        << "the splash lets its picture go";
}

TEST_F(PlatformAnswersTest, EveryOptionalButtonMakesFiveInTheRowEightApart) {
    passSplash();
    std::vector<engine::MenuItem*> row;
    for (engine::MenuItem* item : itemsIn(menu())) {
        if (item->getParent()->getParent() != menu()) {
            row.push_back(item);  // the bottom menu lies in the bar, not on the layer
        }
    }
    ASSERT_EQ(row.size(), 5u);
    for (size_t i = 1; i < row.size(); ++i) {
        // Two buttons without the optional ones stand 29 apart; with five the gap is down to 8,
        // measured between neighbouring edges.
        EXPECT_NEAR(row[i]->getBoundingBox().getMinX() - row[i - 1]->getBoundingBox().getMaxX(), 8, 0.01);
    }
}

TEST_F(PlatformAnswersTest, NotchedScreensMoveTheBoardPlatesAndButtonsDown) {
    passSplash();
    helpAlreadySeen();
    tapPlay();
    ASSERT_NE(game(), nullptr);
    const engine::Size win = window();
    const engine::Size boardSize = board()->getContentSize();
    // The notch lowers the board by 4 % of the window height, about 53 in a window 1334 high. The
    // plates keep their shares of the board height above this new y0, so they move down with it.
    const float y0 = win.height - boardSize.height - 0.04f * win.height;
    EXPECT_NEAR(board()->getPosition().y, y0, 0.01);
    EXPECT_NEAR(game()->getScoreLabel()->getParent()->getPosition().y, y0 + 0.6f * boardSize.height, 0.01);
    EXPECT_NEAR(game()->getLevelLabel()->getParent()->getPosition().y, y0 + 0.25f * boardSize.height, 0.01);
    tapAt(pauseButtonPlace());
    EXPECT_NE(openPanel<PausePanel>(), nullptr) << "the pause button lies where it is drawn";
}

TEST_F(PlatformAnswersTest, TheMenuHidesTheBannerAndTheGameShowsIt) {
    // The Java side reports each banner change in its log on stderr.
    ::testing::internal::CaptureStderr();
    passSplash();
    helpAlreadySeen();
    // Ending the first capture here splits the log in two, so a banner change made by the menu
    // cannot be mistaken for one made by the game.
    const std::string onMenu = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    tapPlay();
    ASSERT_NE(game(), nullptr);
    const std::string onGame = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(onMenu.find("banner hidden"), std::string::npos) << onMenu;
    EXPECT_EQ(onMenu.find("banner shown"), std::string::npos) << onMenu;
    EXPECT_NE(onGame.find("banner shown"), std::string::npos) << onGame;
    EXPECT_EQ(onGame.find("banner hidden"), std::string::npos) << onGame;
}

TEST_F(PlatformAnswersTest, RevivePaidThroughTheJavaSide) {
    passSplash();
    helpAlreadySeen();
    // The readiness of the advertisement arrives as a callback, so the Java side is pumped before
    // the flag is read.
    advanceWithJavaSide(0.1f);
    ASSERT_TRUE(RHAdManager::getInstance()->getIsRewardAdReady());
    tapPlay();
    harness.advance(0.15f);
    // Fills the board until the game is lost, which is when the revive is offered.
    ASSERT_TRUE(dropUntilOverflow());
    advanceWithJavaSide(0.1f);
    ConfirmPanel* offer = openPanel<ConfirmPanel>();
    ASSERT_NE(offer, nullptr);
    tapNode(itemsIn(offer)[0]);
    // Accepting the offer only puts the board on hold. The reward arrives while the Java side is
    // pumped and moves it to GAME_STATE_REVIVE, and within another 1.1 s the game is running
    // again.
    EXPECT_EQ(board()->getGameState(), GAME_STATE_WAIT_REVIVE);
    advanceWithJavaSide(0.3f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_REVIVE);
    advanceWithJavaSide(1.1f);
    EXPECT_EQ(board()->getGameState(), GAME_STATE_PLAYING);
    // The tag is back at 0 once the reward has been used.
    EXPECT_EQ(RHAdManager::getInstance()->getRewardTag(), 0);
}

}  // namespace
