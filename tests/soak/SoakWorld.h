#pragma once

#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/base/Types.h"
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
class SoakWorld {
public:
    SoakWorld();
    ~SoakWorld();
    SoakWorld(const SoakWorld&) = delete;
    SoakWorld& operator=(const SoakWorld&) = delete;

    engine::testing::Harness& harness() { return _harness; }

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
    AppDelegate _app;
};
