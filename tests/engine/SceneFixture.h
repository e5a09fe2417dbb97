#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

// A fresh headless engine with an empty running scene.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<engine::testing::Harness>();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { harness.reset(); }

    // Frames of 1/60 s.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            harness->frame();
        }
    }

    std::unique_ptr<engine::testing::Harness> harness;
    engine::Scene* scene = nullptr;
};
