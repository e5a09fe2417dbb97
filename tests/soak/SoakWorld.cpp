/*
 * Launches the application on a headless backend wrapped by a recording session, and feeds it from
 * two queues. Touches and keys wait in the backend until its input pump dispatches them; calls of
 * the Java side wait here until a timer runs them, so both enter the game inside a frame. The
 * constructor must open the session, install the wrapped backend and begin recording before the
 * launch, and the destructor takes things down in a set order. The static queries read the running
 * scene afresh at each call and keep nothing.
 */
#include "SoakWorld.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/Options.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "screens/game/GameLayer.h"
#include "screens/panels/RHKeyBackListener.h"
#include "support/GameSingletons.h"
#include "support/MenuItems.h"
#include "support/ScreenQueries.h"

namespace {

// Read for the harness, the session's options and the backend alike, so that the three agree on
// the size.
engine::testing::HarnessOptions tallScreen() {
    engine::testing::HarnessOptions options;
    options.screenWidth = 750;
    options.screenHeight = 1624;
    return options;
}

// The headless screen with an input pump, as a window has one.
class PumpedScreen : public engine::HeadlessBackend {
public:
    PumpedScreen(int width, int height) : HeadlessBackend(width, height) {}

    bool pumpEvents(engine::Director& director) override {
        // The queue is emptied before the first dispatch, so an input queued by a handler waits
        // for the next frame and cannot disturb the loop.
        const std::vector<engine::InputEvent> inputs = std::exchange(pending, {});
        for (const engine::InputEvent& input : inputs) {
            director.getEventDispatcher()->dispatch(input);
        }
        return true;
    }

    std::vector<engine::InputEvent> pending;
};

// Carries the timer that stands for the Java side's pump.
class JavaPump : public engine::Ref {};

// Status 2 sets this apart from a broken invariant, which ends the program with 1. As it never
// returns, the constructor goes on only with a working session.
[[noreturn]] void cannotRecord(const std::string& why) {
    std::fprintf(stderr, "soak: cannot record the run: %s\n", why.c_str());
    std::exit(2);
}

}  // namespace

SoakWorld::SoakWorld(unsigned seed, const std::string& recordPath)
    : _harness(tallScreen()), _recordPath(recordPath) {
    const engine::testing::HarnessOptions screen = tallScreen();
    app::Options options;
    options.seed = seed;
    options.recordPath = recordPath;
    options.headless = true;
    options.windowWidth = screen.screenWidth;
    options.windowHeight = screen.screenHeight;
    std::string error;
    _session = app::session::Session::open(options, error);
    if (!_session) {
        cannotRecord(error);
    }
    auto pumped = std::make_unique<PumpedScreen>(screen.screenWidth, screen.screenHeight);
    // Taken before the backend is moved into the session's wrapper. Only the owning pointer moves,
    // so the address stays valid as long as the backend lives.
    _pendingInput = &pumped->pending;
    engine::Director* director = engine::Director::getInstance();
    director->setBackend(_session->wrap(std::move(pumped)));
    if (!_session->begin(error)) {
        cannotRecord(error);
    }
    _javaPump = new JavaPump;
    // The RefPtr holds its own share, so the one from new is given up.
    _javaPump->release();
    // Scheduled before the launch, ahead of the timers the application adds, with interval 0 to
    // run in each frame.
    director->getScheduler()->schedule(
        [this](float) {
            // Swapped out first, as with the inputs: a call that queues another leaves it for the
            // next frame.
            for (const std::function<void()>& call : std::exchange(_pendingJavaCalls, {})) {
                call();
            }
        },
        _javaPump.get(), "soak-java-side", 0, engine::REPEAT_FOREVER, 0, false);
    _harness.launch(_app);
    _harness.frame();
}

SoakWorld::~SoakWorld() {
    engine::Director* director = engine::Director::getInstance();
    // The timer's lambda holds this, so it must go before the members it uses.
    director->getScheduler()->unscheduleAllForTarget(_javaPump.get());
    director->end();
    _harness.frame();
    // Only after the director has ended and had one more frame, since nodes of a live scene may
    // still use what the singletons hold.
    releaseGameSingletons();
    // The session's pump reads no more frames after this; the harness still owns the backend.
    _session.reset();
    if (!_keepRecording) {
        std::remove(_recordPath.c_str());
    }
}

void SoakWorld::deliver(const engine::InputEvent& input) {
    _pendingInput->push_back(input);
}

void SoakWorld::callJava(std::function<void()> call) {
    _pendingJavaCalls.push_back(std::move(call));
}

// The flag is what stops the destructor from removing the file, so a run that never gets here
// leaves no recording behind.
void SoakWorld::endRecording() {
    _session->finish(0);
    _keepRecording = true;
}

engine::Scene* SoakWorld::scene() {
    return screen::scene();
}

engine::Size SoakWorld::window() {
    return engine::Director::getInstance()->getWinSize();
}

GameLayer* SoakWorld::game() {
    return screen::layer<GameLayer>();
}

// Null while no game layer is on the scene, so callers check game() first or test the result.
GameBoard* SoakWorld::board() {
    return game() != nullptr ? game()->getGameBoard() : nullptr;
}

std::vector<engine::Node*> SoakWorld::panels() {
    std::vector<engine::Node*> open;
    if (engine::Scene* running = scene()) {
        for (engine::Node* child : running->getChildren()) {
            if (child->getTag() == PANEL_TAG) {
                open.push_back(child);
            }
        }
    }
    return open;
}

std::vector<engine::MenuItem*> SoakWorld::itemsIn(engine::Node* node, bool intoPanels) {
    if (intoPanels) {
        return menuItemsIn(node);
    }
    // Panels lie on the scene itself, so leaving them out is a matter of the top level only.
    std::vector<engine::MenuItem*> items;
    for (engine::Node* child : node->getChildren()) {
        if (child->getTag() == PANEL_TAG) {
            continue;
        }
        // An item is taken whole and not searched further, so what lies inside it is not listed;
        // other children are searched all the way down.
        if (auto* item = dynamic_cast<engine::MenuItem*>(child)) {
            items.push_back(item);
        } else {
            const std::vector<engine::MenuItem*> below = menuItemsIn(child);
            items.insert(items.end(), below.begin(), below.end());
        }
    }
    return items;
}

engine::Vec2 SoakWorld::centreOf(const engine::Node* node) {
    return screen::centreOf(node);
}
