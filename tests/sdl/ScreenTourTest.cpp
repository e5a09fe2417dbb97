#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/app/Director.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "rules/BaseBlock.h"
#include "rules/GameBoard.h"
#include "save/GameData.h"
#include "screens/game/GameLayer.h"
#include "screens/panels/BasePanel.h"
#include "screens/panels/ConfirmPanel.h"
#include "screens/panels/GameOverPanel.h"
#include "screens/panels/HelpPanel.h"
#include "screens/panels/PausePanel.h"
#include "support/DesktopGame.h"
#include "support/GameSingletons.h"
#include "support/MenuItems.h"
#include "support/TempDir.h"
#include "support/WindowPixels.h"
#include "toolkit/RHRandom.h"

namespace {

using bvtest::differingPixels;
using bvtest::Pixels;
using bvtest::readBackBuffer;
using bvtest::readWindow;
using engine::Director;

struct Shape {
    int width;
    int height;
};

// The game in a real window, walked through every screen the player meets: the menu, the question
// about a stored game, the first-game help, a game, a row clear, the pause panel and game over. Each
// frame that is repainted only in part must come out as the same frame drawn whole, and at each stop
// the window must show what was drawn. With BRICKVALE_TOUR_DIR set, each stop is written there as
// "<stop>_<width>x<height>.png", so that two builds can be compared picture by picture.
class ScreenTourTest : public ::testing::TestWithParam<Shape> {
protected:
    // The data path, the language and the saved game data are all in place before the game
    // launches, so that it starts up with them.
    void SetUp() override {
        setenv("SDL_DISKAUDIOFILE", (dir_.path() + "/audio.raw").c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(dir_.path() + "/");
        engine::Device::setLanguageCode("en");
        engine::sdl::SdlBackendConfig config;
        config.width = GetParam().width;
        config.height = GetParam().height;
        auto backend = std::make_unique<engine::sdl::SdlBackend>(config);
        ASSERT_TRUE(backend->openView(AppDelegate::kViewName)) << backend->getFailureDetail();
        // Switched on before the first frame, because shoot() saves captured frames.
        backend->setCapturingFrames(true);
        // Ownership moves to the director on the next line; this pointer is good only while the
        // director holds the backend.
        backend_ = backend.get();
        Director::getInstance()->setBackend(std::move(backend));
        GameData::getInstance()->setIsNeedHelp(true);
        // With a stored game present, the first Play opens the question about it instead of a
        // game.
        GameData::getInstance()->setInCompleteGame("0=1=1=0-0-1#");
        GameData::getInstance()->saveData();
        app_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        frames(1);
    }

    void TearDown() override { bvtest::endDesktopGame(app_); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->mainLoop(1.0f / 60);
            compareWithWholeFrame();
        }
    }

    // The frame just shown, drawn again whole into the back buffer, must match it pixel for pixel.
    void compareWithWholeFrame() {
        engine::Renderer* renderer = backend_->getRenderer();
        // An unchanged frame drew nothing, and a whole one has no older pixels beneath it, so only
        // partial repaints are worth comparing.
        if (!renderer->lastFrameChanged() || renderer->getRepaint().isWhole()) {
            return;  // a swapped frame leaves the back buffer undefined
        }
        ++partialFrames_;
        // Read before the redraw below, which overwrites the same buffer.
        const Pixels partial = readBackBuffer();
        renderer->forceRedraw();
        // The renderer is called directly, not through mainLoop, so no time passes and the scene
        // is drawn in exactly the state of the partial frame.
        renderer->renderScene(Director::getInstance()->getRunningScene());
        const Pixels whole = readBackBuffer();
        EXPECT_EQ(differingPixels(partial, whole), 0) << "stale pixels after frame " << partialFrames_;
    }

    // Press and release are queued together and both are handled in the one frame that follows.
    void press(SDL_Keycode sym) {
        SDL_Event e{};
        e.key.keysym.sym = sym;
        e.type = SDL_KEYDOWN;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        frames(1);
    }

    // Play on the menu; the pieces come in the same order on every run.
    void play() {
        // Seeded before the button acts, so a game started by it draws its random numbers from a
        // known point.
        RHRandom::fixSeed(20261224);
        const std::vector<engine::MenuItem*> items = menuItemsIn(Director::getInstance()->getRunningScene());
        for (engine::MenuItem* item : items) {
            // Half the content size is the centre in the item's own coordinates; world space makes
            // it comparable with the window size.
            const engine::Vec2 centre = item->convertToWorldSpace(
                engine::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
            const engine::Size window = Director::getInstance()->getWinSize();
            // The button is found by place, within 40 units of the point where the menu puts it:
            // in a window 1000 high, centres between 440 and 520 pass.
            if (std::abs(centre.y - 0.48f * window.height) < 40 &&
                std::abs(centre.x - 0.5f * window.width) < 40) {
                // This may change the scene, so the item list is not touched again once the frame
                // has run.
                item->activate();
                frames(1);
                return;
            }
        }
        ADD_FAILURE() << "no Play button";
    }

    void shoot(const std::string& stop) {
        const char* out = std::getenv("BRICKVALE_TOUR_DIR");
        const std::string path = std::string(out ? out : dir_.path().c_str()) + "/" + stop + "_" +
                                 std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
                                 ".png";
        std::string error;
        EXPECT_TRUE(backend_->saveScreenshot(path, error)) << stop << ": " << error;
        const Pixels shown = readWindow();
        // A failure here leaves only shoot(); the tour goes on to its next stop.
        ASSERT_GT(shown.width, 0) << "the window cannot be read back";
        EXPECT_EQ(differingPixels(shown, readBackBuffer()), 0) << stop << ": the window shows stale pixels";
    }

    // Looked up afresh on each call, since panels come and go; null when none is open.
    static engine::Node* panel() {
        return Director::getInstance()->getRunningScene()->getChildByTag(PANEL_TAG);
    }

    static GameLayer* game() {
        for (engine::Node* child : Director::getInstance()->getRunningScene()->getChildren()) {
            if (auto* layer = dynamic_cast<GameLayer*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }

    bvtest::TempDir dir_;
    std::unique_ptr<AppDelegate> app_;
    engine::sdl::SdlBackend* backend_ = nullptr;
    // Counts the frames that were really compared, so the test can prove that the comparison was
    // not skipped throughout.
    int partialFrames_ = 0;
};

TEST_P(ScreenTourTest, EveryScreenOfAGame) {
    frames(40);
    shoot("menu");

    play();
    ASSERT_NE(dynamic_cast<ConfirmPanel*>(panel()), nullptr) << "a stored game is offered";
    frames(30);
    shoot("confirm");
    menuItemsIn(panel())[1]->activate();  // start afresh
    frames(30);

    play();
    ASSERT_NE(game(), nullptr);
    frames(30);
    ASSERT_NE(dynamic_cast<HelpPanel*>(panel()), nullptr) << "the first game opens the help";
    shoot("help");
    press(SDLK_ESCAPE);
    frames(60);
    ASSERT_EQ(panel(), nullptr);
    GameBoard* board = game()->getGameBoard();
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    press(SDLK_LEFT);
    frames(30);
    shoot("game");

    for (int x = 0; x < 10; ++x) {
        BaseBlock* block = BaseBlock::create();
        block->setXNum(x);
        block->setYNum(0);
        block->setColorIndex(x % 7);
        board->addABlock(block);
    }
    board->cleanUpFullRows();
    frames(12);
    shoot("rowclear");
    frames(60);

    press(SDLK_p);
    frames(30);
    ASSERT_NE(dynamic_cast<PausePanel*>(panel()), nullptr);
    shoot("pause");
    press(SDLK_ESCAPE);
    frames(30);

    for (int i = 0; i < 300 && board->getGameState() == GAME_STATE_PLAYING; ++i) {
        press(SDLK_SPACE);
        frames(2);
    }
    ASSERT_NE(board->getGameState(), GAME_STATE_PLAYING);
    for (int i = 0; i < 400 && dynamic_cast<GameOverPanel*>(panel()) == nullptr; ++i) {
        frames(1);
    }
    ASSERT_NE(dynamic_cast<GameOverPanel*>(panel()), nullptr);
    frames(40);
    shoot("gameover");
    EXPECT_GT(partialFrames_, 400) << "most frames change only a part of the window";

    // A wider window letterboxes the picture: partial frames land inside it, the bars stay clear.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), GetParam().width + 150, GetParam().height);
    const int before = partialFrames_;
    frames(60);
    EXPECT_GT(partialFrames_, before);
    shoot("letterboxed");
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, ScreenTourTest, ::testing::Values(Shape{450, 800}, Shape{450, 975}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "450x975".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
