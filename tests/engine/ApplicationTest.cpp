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
        return launchSucceeds;
    }
    Scene* launched = nullptr;
    std::vector<float> steps;
    bool launchSucceeds = true;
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

}  // namespace
