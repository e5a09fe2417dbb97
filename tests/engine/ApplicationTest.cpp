#include <cmath>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "SceneFixture.h"
#include "engine/app/Application.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"

using namespace engine;

namespace {

class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        launched = Scene::create();
        launched->schedule([this](float dt) { steps.push_back(dt); }, "step");
        Director::getInstance()->runWithScene(launched);
        // Returned after the scene has already started, so a false result stands for a refused
        // launch rather than a missing scene.
        return launchSucceeds;
    }
    Scene* launched = nullptr;
    std::vector<float> steps;
    bool launchSucceeds = true;
};

// Wakes as a real sleep does: on a whole millisecond, and a little after it.
class OversleepingBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    void waitFor(double seconds) override {
        // For 1/60 s this waits 17 + 0.4 = 17.4 ms, so sixty uncorrected waits would take 1.044 s,
        // far outside the 0.002 s tolerance of the test below.
        HeadlessBackend::waitFor(std::ceil(seconds * 1000) / 1000 + 0.0004);
    }
};

// Keys arrive at the given times on the backend's clock, each waking a wait that is under way; every
// frame drawn is noted with its time, and with what the keys pressed so far had made of the picture.
class KeyAtBackend : public HeadlessBackend {
public:
    KeyAtBackend(std::vector<double> arrivals) : HeadlessBackend(750, 1334), _arrivals(std::move(arrivals)) {}

    bool waitForInput(double seconds) override {
        const double end = now() + seconds;
        if (_next < _arrivals.size() && _arrivals[_next] <= end) {
            waitFor(_arrivals[_next++] - now());
            _pending = true;
            return true;
        }
        waitFor(seconds);
        return false;
    }
    bool pumpEvents(Director& director) override {
        if (std::exchange(_pending, false)) {
            director.getEventDispatcher()->keyPressed(KeyCode::LEFT_ARROW);
        }
        return true;
    }

private:
    std::vector<double> _arrivals;
    size_t _next = 0;
    bool _pending = false;
};

struct Drawn {
    double at;
    float step;
    int keys;  // handled when the frame was drawn
};

// Notes each frame's step and time, and counts the keys it is handed.
class KeyCountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        Scene* scene = Scene::create();
        scene->schedule(
            [this, director](float dt) {
                drawn.push_back({director->getBackend()->now(), dt, keys});
            },
            "step");
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this](KeyCode, Event*) { ++keys; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        director->runWithScene(scene);
        return true;
    }
    std::vector<Drawn> drawn;
    int keys = 0;
};

using ApplicationTest = SceneFixture;

TEST_F(ApplicationTest, LaunchRunsTheHookThatStartsTheFirstScene) {
    RecordingApp app;
    EXPECT_EQ(Application::getInstance(), &app);
    harness->launch(app);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), app.launched);
}

TEST_F(ApplicationTest, RunPacesFramesByTheAnimationIntervalOnTheBackendClock) {
    Director* director = Director::getInstance();
    director->setAnimationInterval(0.05f);
    const unsigned before = director->getTotalFrames();
    RecordingApp failing;
    failing.launchSucceeds = false;
    // A refused launch gives exit code 1 and runs none of the four frames.
    EXPECT_EQ(failing.run(4), 1);
    EXPECT_EQ(director->getTotalFrames(), before);

    RecordingApp app;
    EXPECT_EQ(app.run(4), 0);
    EXPECT_EQ(director->getTotalFrames(), before + 4);
    // The first tick starts the clock; the others are one interval apart on the backend's clock.
    EXPECT_EQ(app.steps.size(), 4u);
    for (size_t i = 1; i < app.steps.size(); ++i) {
        EXPECT_NEAR(app.steps[i], 0.05, 1e-6);
    }
}

TEST_F(ApplicationTest, FramesKeepTheirRateWhenWaitsOversleep) {
    Director* director = Director::getInstance();
    director->setBackend(std::make_unique<OversleepingBackend>(750, 1334));
    for (const float interval : {1.0f / 60, 1.0f / 30}) {
        SCOPED_TRACE(interval);
        director->setAnimationInterval(interval);
        RecordingApp app;
        const long frames = std::lround(1 / interval);
        // The first frame starts the clock; the frames after it span one second.
        EXPECT_EQ(app.run(frames + 1), 0);
        ASSERT_EQ(app.steps.size(), size_t(frames + 1));
        const double spanned = std::accumulate(app.steps.begin(), app.steps.end(), 0.0);
        EXPECT_NEAR(spanned, 1.0, 0.002);
        // Ends the scene while app is still in scope, because the scene's step callback points
        // into app.
        director->end();
    }
}

TEST_F(ApplicationTest, AKeyBetweenFramesIsAnsweredAtOnceByAFrameOfNoTimeAndTheGridKeepsItsSteps) {
    Director* director = Director::getInstance();
    constexpr double kInterval = 0.05;
    director->setAnimationInterval(float(kInterval));
    // Keys a third and two thirds into the second interval, and one in the fourth.
    const std::vector<double> keys = {kInterval * 4 / 3, kInterval * 5 / 3, kInterval * 3.5};
    director->setBackend(std::make_unique<KeyAtBackend>(keys));
    const unsigned before = director->getTotalFrames();
    KeyCountingApp app;
    ASSERT_EQ(app.run(6), 0);

    std::vector<Drawn> answers;
    std::vector<Drawn> paced;
    for (const Drawn& frame : app.drawn) {
        (frame.step == 0 && frame.at > 0 ? answers : paced).push_back(frame);
    }
    // Each key had its frame at the moment it came, and that frame already showed it.
    ASSERT_EQ(answers.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(answers[i].at, keys[i], 1e-6);
        EXPECT_EQ(answers[i].keys, int(i) + 1);
    }
    // The six paced frames lie on the grid, one interval apart, as if no key had come.
    ASSERT_EQ(paced.size(), 6u);
    for (size_t i = 0; i < paced.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(paced[i].at, kInterval * double(i), 1e-6);
        EXPECT_NEAR(paced[i].step, i == 0 ? 0 : kInterval, 1e-6);
    }
    EXPECT_EQ(director->getTotalFrames(), before + 9);
}

}  // namespace
