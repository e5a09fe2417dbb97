#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/session/Session.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/InputEvent.h"
#include "engine/testing/Harness.h"

class GameBoard;
class GameLayer;
namespace engine {
class MenuItem;
class Node;
class Scene;
}  // namespace engine

// The whole application launched in the headless harness on a tall screen (the button row shows),
// with what the soak player needs to find on screen. Every game singleton is released when it dies.
// The run is recorded to `recordPath` as play goes on; the file is removed at the end unless
// endRecording() kept it.
class SoakWorld {
public:
    SoakWorld(unsigned seed, const std::string& recordPath);
    ~SoakWorld();
    SoakWorld(const SoakWorld&) = delete;
    SoakWorld& operator=(const SoakWorld&) = delete;

    engine::testing::Harness& harness() { return _harness; }

    // Given as the program's own platform gives them, so the recording holds them where a replay
    // gives them back: an input in the next frame's input pump, a call of the Java side in its
    // pump, the first timer of the next frame.
    void deliver(const engine::InputEvent& input);
    void callJava(std::function<void()> call);
    // Ends the recording on the session line, which goes to stdout, and keeps the file.
    void endRecording();

    static engine::Scene* scene();
    static engine::Size window();
    static GameLayer* game();
    static GameBoard* board();
    // Panels open on the running scene, front last.
    static std::vector<engine::Node*> panels();
    // Menu items under the node in child order, panels not included.
    static std::vector<engine::MenuItem*> itemsIn(engine::Node* node, bool intoPanels = false);
    static engine::Vec2 centreOf(const engine::Node* node);

private:
    engine::testing::Harness _harness;
    std::string _recordPath;
    bool _keepRecording = false;
    std::unique_ptr<app::session::Session> _session;
    std::vector<engine::InputEvent>* _pendingInput = nullptr;  // owned by the backend
    std::vector<std::function<void()>> _pendingJavaCalls;
    engine::RefPtr<engine::Ref> _javaPump;
    AppDelegate _app;
};
