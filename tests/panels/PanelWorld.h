#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace panelstest {

// A running scene with the menu's two sprite sheets loaded, and a layer that hands the back key to an
// open panel the way the screens do; the game's singletons are released afterwards.
class PanelWorld : public ::testing::Test {
protected:
    explicit PanelWorld(const engine::testing::HarnessOptions& options = {});
    ~PanelWorld() override;

    // Taps the middle of the node as it now lies on screen.
    void tapNode(const engine::Node* node);
    // The node's centre in world space.
    static engine::Vec2 centreOf(const engine::Node* node);
    // Runs whatever is scheduled in this frame (a panel shown now has its pop-in started).
    void settle(float seconds = 0.5f) { harness.advance(seconds); }

    std::vector<std::string> takeEffects() { return harness.takeSounds(); }

    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    engine::Size window;
    // Back-key releases the layer kept for itself because no panel was open.
    int layerBacks = 0;
};

}  // namespace panelstest
