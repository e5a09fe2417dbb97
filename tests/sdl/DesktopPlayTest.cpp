#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/files/Device.h"
#include "engine/files/FileUtils.h"
#include "platform/RHAdManager.h"
#include "rules/BaseBlockGroup.h"
#include "rules/BlockGroupFactory.h"
#include "rules/GameBoard.h"
#include "rules/LevelData.h"
#include "save/GameData.h"
#include "screens/MenuLayer.h"
#include "screens/game/GameLayer.h"
#include "support/DesktopGame.h"
#include "support/GameSingletons.h"
#include "support/ScreenQueries.h"
#include "support/TempDir.h"
#include "support/VirtualPad.h"
#include "toolkit/RHAnimationManager.h"
#include "toolkit/RHSoundEngine.h"
#include "toolkit/RHTextManager.h"
#include "toolkit/RHTextureManager.h"

namespace {

using engine::Director;

// The whole game in a real window, played with SDL's own mouse and key events.
class DesktopPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_DISKAUDIOFILE", (dir_.path() + "/audio.raw").c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(dir_.path() + "/data");
        engine::Device::setLanguageCode("en");
        auto backend = std::make_unique<engine::sdl::SdlBackend>(engine::sdl::SdlBackendConfig{});
        ASSERT_TRUE(backend->openView(AppDelegate::kViewName)) << backend->getFailureDetail();
        engine::sdl::SdlBackend::installAudio();
        Director::getInstance()->setBackend(std::move(backend));
        GameData::getInstance()->setIsNeedHelp(false);  // straight into play
        GameData::getInstance()->saveData();
        app_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        frames(1);
    }

    void TearDown() override { bvtest::endDesktopGame(app_); }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->mainLoop(1.0f / 60);
        }
    }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // A left click at a point of the window given as fractions of its size from the lower left, the
    // way the screens place their buttons.
    static void clickAt(float fx, float fy) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(fx * w);
        e.button.y = static_cast<Sint32>((1 - fy) * h);
        e.type = SDL_MOUSEBUTTONDOWN;
        push(e);
        frames(1);
        e.type = SDL_MOUSEBUTTONUP;
        push(e);
        frames(1);
    }

    static void press(SDL_Keycode sym) {
        SDL_Event e{};
        e.key.keysym.sym = sym;
        e.type = SDL_KEYDOWN;
        push(e);
        e.type = SDL_KEYUP;
        push(e);
        frames(1);
    }

    static GameLayer* game() { return screen::layer<GameLayer>(); }

    // Clicks Play and waits for the first piece.
    static GameBoard* startPlaying() {
        clickAt(0.5f, 0.48f);  // the menu's Play button
        if (game() == nullptr) {
            return nullptr;
        }
        GameBoard* board = game()->getGameBoard();
        for (int i = 0; i < 120 && board->getCurrentGroup() == nullptr; ++i) {
            frames(1);
        }
        return board->getCurrentGroup() != nullptr ? board : nullptr;
    }

    bvtest::TempDir dir_;
    std::unique_ptr<AppDelegate> app_;
};

TEST_F(DesktopPlayTest, ClickPlayThenSteerWithTheKeysAndPauseWithP) {
    ASSERT_EQ(game(), nullptr);
    clickAt(0.5f, 0.48f);  // the menu's Play button
    ASSERT_NE(game(), nullptr) << "the click did not reach Play";
    GameBoard* board = game()->getGameBoard();
    ASSERT_NE(board, nullptr);
    for (int i = 0; i < 120 && board->getCurrentGroup() == nullptr; ++i) {
        frames(1);
    }
    BaseBlockGroup* piece = board->getCurrentGroup();
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    const int x = piece->getXNum();
    press(SDLK_LEFT);
    EXPECT_EQ(board->getCurrentGroup()->getXNum(), x - 1);
    press(SDLK_RIGHT);
    press(SDLK_RIGHT);
    EXPECT_EQ(board->getCurrentGroup()->getXNum(), x + 1);

    press(SDLK_p);
    EXPECT_TRUE(game()->getIsPaused());
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    // Escape is the back key: it closes the pause panel and play goes on.
    press(SDLK_ESCAPE);
    frames(60);
    EXPECT_FALSE(game()->getIsPaused());
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(DesktopPlayTest, ClickReachesPlayInAWidenedWindow) {
    // Twice as wide: the menu stands in the middle half, the Play button at the window's centre.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 900, 800);
    SDL_PumpEvents();
    frames(1);
    clickAt(0.5f, 0.48f);
    EXPECT_NE(game(), nullptr) << "the click did not reach Play";
}

TEST_F(DesktopPlayTest, ControllerSteersPausesAndGoesBack) {
    GameBoard* board = startPlaying();
    ASSERT_NE(board, nullptr);
    // Plugged in during play.
    bvtest::VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    const auto tap = [&pad](SDL_GameControllerButton button) {
        pad.button(button, true);
        frames(1);
        pad.button(button, false);
        frames(1);
    };
    frames(1);

    const int x = board->getCurrentGroup()->getXNum();
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(board->getCurrentGroup()->getXNum(), x - 1);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frames(1);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    frames(1);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(board->getCurrentGroup()->getXNum(), x + 1);

    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(game()->getIsPaused());
    tap(SDL_CONTROLLER_BUTTON_BACK);  // the back key closes the pause panel
    frames(60);
    EXPECT_FALSE(game()->getIsPaused());
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    // B drops the piece at once: it lands and scores. Pieces are dropped until one that is not square
    // comes, so that a turn shows.
    for (int i = 0; i < 8; ++i) {
        const int score = LevelData::getInstance()->getScore();
        tap(SDL_CONTROLLER_BUTTON_B);
        frames(10);
        ASSERT_GT(LevelData::getInstance()->getScore(), score) << "drop " << i;
        ASSERT_NE(board->getCurrentGroup(), nullptr);
        if (board->getCurrentGroup()->getXBlockCount() != board->getCurrentGroup()->getYBlockCount()) {
            break;
        }
    }
    BaseBlockGroup* piece = board->getCurrentGroup();
    const int width = piece->getXBlockCount();
    const int height = piece->getYBlockCount();
    ASSERT_NE(width, height);
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(board->getCurrentGroup()->getXBlockCount(), height);
    EXPECT_EQ(board->getCurrentGroup()->getYBlockCount(), width);

    // The d-pad's down held is the long press: the piece falls fast after half a second.
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    frames(27);
    EXPECT_FALSE(board->getIsSpeedUp());
    frames(9);
    EXPECT_TRUE(board->getIsSpeedUp());
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    frames(1);
    EXPECT_FALSE(board->getIsSpeedUp());

    // On the pause panel the d-pad moves the highlight and A presses: Home.
    tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(game()->getIsPaused());
    for (int i = 0; i < 3; ++i) {
        tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
    tap(SDL_CONTROLLER_BUTTON_A);
    frames(1);
    EXPECT_EQ(game(), nullptr);
    EXPECT_NE(screen::layer<MenuLayer>(), nullptr);
}

// SDL repeats a held key as the system does (here far faster than any desktop's); the piece moves by
// the game's own clock all the same: at once, after 0.17 s and every 0.05 s after that.
TEST_F(DesktopPlayTest, AKeyHeldWithTheSystemsRepeatsMovesByTheGamesClock) {
    GameBoard* board = startPlaying();
    ASSERT_NE(board, nullptr);
    BaseBlockGroup* dot = BlockGroupFactory::createBlockGroupOfType(BLOCK_GROUP_TYPE_DOT);
    board->addANewBlockGroup(dot);
    board->moveCurrentBlockToGrid(0, GameBoard::TOP_ROW);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RIGHT;
    push(e);
    e.key.repeat = 1;
    // Its press is read in the first frame; its timer counts the 14 frames after it.
    for (int i = 0; i < 15; ++i) {
        frames(1);
        push(e);
    }
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    push(e);
    frames(20);
    EXPECT_EQ(dot->getXNum(), 3);

    // Space drops at once.
    const size_t landed = board->getBlockMap().size();
    press(SDLK_SPACE);
    EXPECT_EQ(board->getBlockMap().size(), landed + 1);
}

// From the menu to a game and back with the keyboard alone.
TEST_F(DesktopPlayTest, TheKeyboardAloneGoesFromTheMenuToAGameAndHome) {
    press(SDLK_DOWN);  // shows the highlight on Play
    press(SDLK_RETURN);
    ASSERT_NE(game(), nullptr);
    frames(30);
    press(SDLK_ESCAPE);  // pauses
    ASSERT_TRUE(game()->getIsPaused());
    press(SDLK_DOWN);
    press(SDLK_DOWN);
    press(SDLK_DOWN);
    press(SDLK_SPACE);  // Home
    frames(1);
    EXPECT_EQ(game(), nullptr);
    EXPECT_NE(screen::layer<MenuLayer>(), nullptr);
}

}  // namespace
