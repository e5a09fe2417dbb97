#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Options.h"
#include "app/session/Session.h"
#include "engine/app/Director.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TemporaryDir.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "rules/BaseBlockGroup.h"
#include "rules/GameBoard.h"
#include "save/GameData.h"
#include "screens/MenuLayer.h"
#include "screens/game/GameLayer.h"
#include "screens/panels/BasePanel.h"
#include "screens/panels/ConfirmPanel.h"
#include "screens/panels/PausePanel.h"
#include "screens/panels/RHKeyBackListener.h"
#include "support/GameSingletons.h"
#include "support/MenuItems.h"
#include "support/ScreenQueries.h"

namespace {

// The headless screen with an input pump, as a window has one: what is queued is delivered as the
// next frame begins, where a recording puts it back.
class PumpedScreen : public engine::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    bool pumpEvents(engine::Director& director) override {
        for (const engine::InputEvent& input : std::exchange(pending, {})) {
            director.getEventDispatcher()->dispatch(input);
        }
        return true;
    }
    std::vector<engine::InputEvent> pending;
};

// The whole application in the headless harness inside a session, as the program runs one: recording
// or replaying.
class SessionWorld {
public:
    // `savedState` runs on the harness's data folder before the session takes its start from it.
    SessionWorld(app::Options options, std::unique_ptr<engine::HeadlessBackend> screen,
                 const std::function<void()>& savedState = {}) {
        options.headless = true;
        std::string error;
        session = app::session::Session::open(options, error);
        EXPECT_NE(session, nullptr) << error;
        if (auto* pumped = dynamic_cast<PumpedScreen*>(screen.get())) {
            pending = &pumped->pending;
        }
        engine::Director::getInstance()->setBackend(session->wrap(std::move(screen)));
        if (savedState) {
            savedState();
        }
        EXPECT_TRUE(session->begin(error)) << error;
    }
    ~SessionWorld() {
        engine::Director::getInstance()->end();
        harness.frame();
        releaseGameSingletons();
        session.reset();
    }

    void launch() {
        harness.launch(app);
        harness.frame();
    }
    void tapAt(const engine::Vec2& place) {
        pending->push_back({engine::InputEvent::Kind::TOUCH_BEGAN, place});
        harness.frame();
        pending->push_back({engine::InputEvent::Kind::TOUCH_ENDED, place});
        harness.frame();
        harness.advance(0.3f);
    }
    void tapNode(const engine::Node* node) { tapAt(screen::centreOf(node)); }
    void tapPlay() {
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        tapAt(engine::Vec2(0.5f * window.width, 0.48f * window.height));
    }
    // The pause button, at the top of the board's right-hand side.
    void tapPause() {
        const GameBoard* board = screen::layer<GameLayer>()->getGameBoard();
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        const engine::Size size = board->getContentSize();
        const float buttonHeight = engine::SpriteFrameCache::getInstance()
                                       ->getSpriteFrameByName("btn_small_nor.png")
                                       ->getOriginalSize()
                                       .height;
        tapAt(engine::Vec2(window.width - (window.width - size.width) / 2,
                           board->getPosition().y + size.height - 0.52f * buttonHeight));
    }
    engine::Node* openPanel() const { return screen::scene()->getChildByTag(PANEL_TAG); }

    // Each piece's shape and colour as it comes into play, dropping it at once.
    std::vector<std::pair<int, int>> dealPieces(int count) {
        std::vector<std::pair<int, int>> pieces;
        for (int i = 0; i < count; ++i) {
            const BaseBlockGroup* piece = screen::layer<GameLayer>()->getGameBoard()->getCurrentGroup();
            if (piece == nullptr) {
                break;
            }
            pieces.emplace_back(static_cast<int>(piece->getGroupType()), piece->getColorIndex());
            using Kind = engine::InputEvent::Kind;
            pending->push_back({Kind::TOUCH_BEGAN, engine::Vec2(300, 700)});
            pending->push_back({Kind::TOUCH_MOVED, engine::Vec2(300, 640)});
            pending->push_back({Kind::TOUCH_ENDED, engine::Vec2(300, 580)});
            harness.advance(0.3f);
        }
        return pieces;
    }

    // The seeds the menu's visits took, from the log.
    std::vector<std::string> takeSeeds() {
        std::vector<std::string> seeds;
        for (const std::string& line : harness.takeLog()) {
            if (line.rfind("random seed: ", 0) == 0) {
                seeds.push_back(line);
            }
        }
        return seeds;
    }

    engine::testing::Harness harness;
    std::unique_ptr<app::session::Session> session;
    std::vector<engine::InputEvent>* pending = nullptr;
    AppDelegate app;
};

app::Options recordingTo(const std::string& path) {
    app::Options options;
    options.recordPath = path;
    options.windowWidth = 750;
    options.windowHeight = 1334;
    return options;
}

// A recorded run given no seed: each visit to the menu deals a game of its own, and the replay deals
// the very same ones.
TEST(SessionFlowTest, EachMenuVisitOfARecordedRunDealsAnotherGameAndTheReplayTheSameOnes) {
    engine::testing::TemporaryDir dir("session-flow");
    const std::string recording = dir.path() + "/visits.rec";
    std::vector<std::string> recordedSeeds;
    std::vector<std::pair<int, int>> firstGame;
    std::vector<std::pair<int, int>> secondGame;
    {
        SessionWorld world(recordingTo(recording), std::make_unique<PumpedScreen>(750, 1334), [] {
            GameData::getInstance()->setIsNeedHelp(false);
            GameData::getInstance()->saveData();
        });
        world.launch();
        world.tapPlay();
        firstGame = world.dealPieces(7);
        world.tapPause();
        ASSERT_NE(dynamic_cast<PausePanel*>(world.openPanel()), nullptr);
        world.tapNode(engine::menuItemsUnder(world.openPanel())[2]);  // home
        ASSERT_NE(screen::layer<MenuLayer>(), nullptr);
        world.tapPlay();
        ASSERT_NE(dynamic_cast<ConfirmPanel*>(world.openPanel()), nullptr);
        world.tapNode(engine::menuItemsUnder(world.openPanel())[1]);  // restart: a new game
        world.tapPlay();
        secondGame = world.dealPieces(7);
        recordedSeeds = world.takeSeeds();
        EXPECT_EQ(world.session->finish(0), 0);
    }
    ASSERT_EQ(firstGame.size(), 7u);
    ASSERT_EQ(secondGame.size(), 7u);
    EXPECT_NE(secondGame, firstGame) << "the second visit dealt the first one's pieces again";
    // The start, then the first and the second visit.
    ASSERT_EQ(recordedSeeds.size(), 3u) << ::testing::PrintToString(recordedSeeds);
    EXPECT_EQ(recordedSeeds[1], recordedSeeds[0]);
    EXPECT_NE(recordedSeeds[2], recordedSeeds[1]);

    app::Options replay;
    replay.replayPath = recording;
    SessionWorld world(replay, std::make_unique<engine::HeadlessBackend>(750, 1334));
    EXPECT_EQ(world.session->run(world.app, 0), 0);
    EXPECT_EQ(world.takeSeeds(), recordedSeeds);
    EXPECT_EQ(world.session->finish(0), 0) << "the replay went another way than its recording";
}

// A replay lays the game out in its recording's window, whatever window it got: one made smaller to
// fit this screen lays it out the same.
TEST(SessionFlowTest, AReplayKeepsItsRecordingsShapeInASmallerWindow) {
    engine::testing::TemporaryDir dir("session-flow");
    const std::string recording = dir.path() + "/tall.rec";
    engine::Size recordedDesign;
    {
        app::Options options = recordingTo(recording);
        options.windowWidth = 1125;
        options.windowHeight = 2436;
        SessionWorld world(options, std::make_unique<PumpedScreen>(1125, 2436));
        world.launch();
        recordedDesign = engine::Director::getInstance()->getWinSize();
        EXPECT_EQ(world.session->finish(0), 0);
    }
    app::Options replay;
    replay.replayPath = recording;
    // 2436 high made to fit 1024: the width rounds to 473, another shape by a hair.
    SessionWorld world(replay, std::make_unique<engine::HeadlessBackend>(473, 1024));
    world.launch();
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    EXPECT_EQ(design.width, recordedDesign.width);
    EXPECT_EQ(design.height, recordedDesign.height);
}

// Keys answered between paced frames come in frames of no time; the recording keeps each where it
// was applied, and the replay moves the pieces the same way at the same moments of the game.
TEST(SessionFlowTest, KeysAnsweredBetweenFramesReplayWhereTheyWereApplied) {
    engine::testing::TemporaryDir dir("session-flow");
    const std::string recording = dir.path() + "/keys.rec";
    {
        app::Options options = recordingTo(recording);
        options.seed = 5;
        SessionWorld world(options, std::make_unique<PumpedScreen>(750, 1334), [] {
            GameData::getInstance()->setIsNeedHelp(false);
            GameData::getInstance()->saveData();
        });
        world.launch();
        world.tapPlay();
        const GameBoard* board = screen::layer<GameLayer>()->getGameBoard();
        for (int i = 0; i < 12; ++i) {
            const BaseBlockGroup* piece = board->getCurrentGroup();
            ASSERT_NE(piece, nullptr);
            const int column = piece->getXNum();
            const auto key = i % 2 == 0 ? engine::KeyCode::LEFT_ARROW : engine::KeyCode::RIGHT_ARROW;
            world.pending->push_back({engine::InputEvent::Kind::KEY_PRESSED, {}, key});
            world.harness.frame(0);
            EXPECT_EQ(piece->getXNum(), column + (key == engine::KeyCode::LEFT_ARROW ? -1 : 1))
                << "the frame of no time did not move the piece";
            world.harness.advance(0.2f + 0.01f * float(i));
        }
        EXPECT_EQ(world.session->finish(0), 0);
    }
    std::string text;
    {
        std::ifstream in(recording);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(text.find(" step 0 1\n"), std::string::npos) << text;

    app::Options replay;
    replay.replayPath = recording;
    SessionWorld world(replay, std::make_unique<engine::HeadlessBackend>(750, 1334));
    EXPECT_EQ(world.session->run(world.app, 0), 0);
    EXPECT_EQ(world.session->finish(0), 0) << "the replay went another way than its recording";
}

}  // namespace
