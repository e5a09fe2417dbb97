/*
 * Tests application launch and the pacing of the main loop against the backend's clock.
 * RecordingApp starts a scene whose scheduled callback stores the time step of every tick, so a
 * test can run a set number of frames and then examine the steps. OversleepingBackend lengthens
 * the waits to show that lateness in single frames does not add up.
 */
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "SceneFixture.h"
#include "engine/app/Application.h"
#include "engine/backend/headless/HeadlessBackend.h"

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

}  // namespace
