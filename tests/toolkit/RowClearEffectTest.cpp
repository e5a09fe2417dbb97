/*
 * Steps one effect through its life on a running scene, checking its light child at the start,
 * midway, fully faded and after removal.
 */
#include "toolkit/RowClearEffect.h"

#include <gtest/gtest.h>

#include "rules/RulesFixture.h"

namespace {

class RowClearEffectTest : public RulesFixture {};

TEST_F(RowClearEffectTest, WidensFadesAndRemovesItself) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    RowClearEffect* effect = RowClearEffect::create();
    ASSERT_NE(effect, nullptr);
    scene->addChild(effect);
    // Keeps the effect, and through it the raw light pointer, alive for the checks made after the
    // scene has let go of it.
    engine::RefPtr<RowClearEffect> keep(effect);

    ASSERT_EQ(effect->getChildren().size(), 1u);
    engine::Node* light = effect->getChildren()[0];
    EXPECT_EQ(light->getLocalZOrder(), 3);
    EXPECT_EQ(effect->getContentSize(), engine::Size(42, 10));
    EXPECT_EQ(effect->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // Half of the 42 by 10 content size, so the light sits at the centre.
    EXPECT_EQ(light->getPosition(), engine::Vec2(21, 5));
    EXPECT_FLOAT_EQ(light->getScaleX(), 0.3f);
    EXPECT_EQ(light->getOpacity(), 255);

    harness->advance(0.1f);
    EXPECT_GT(light->getScaleX(), 0.3f);
    EXPECT_LT(light->getScaleX(), 1.0f);
    EXPECT_LT(light->getOpacity(), 255);
    EXPECT_GT(light->getOpacity(), 0);
    // Now 0.22 in total: the fade has ended but the effect is still attached; by 0.32 it must be
    // gone.
    harness->advance(0.12f);
    EXPECT_EQ(light->getOpacity(), 0);
    EXPECT_EQ(effect->getParent(), scene);
    harness->advance(0.1f);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_FLOAT_EQ(light->getScaleX(), 1.0f);

    effect->removeSelf();  // no parent: nothing
    EXPECT_EQ(effect->getParent(), nullptr);
}

}  // namespace
