#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

// A fresh headless engine with an empty running scene; tearing it down must free every engine object
// the test made.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        liveBefore = engine::Ref::getLiveCount();
        harness = std::make_unique<engine::testing::Harness>();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        harness.reset();
        EXPECT_EQ(engine::Ref::getLiveCount(), liveBefore) << "engine objects outlived the harness";
    }

    // Frames of 1/60 s.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            harness->frame();
        }
    }

    std::unique_ptr<engine::testing::Harness> harness;
    engine::Scene* scene = nullptr;
    size_t liveBefore = 0;
};
