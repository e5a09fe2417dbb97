/*
 * Drives particle emitters by hand in fixed time steps and checks their state and the quads they
 * draw. No director runs here: a test builds a system from a config or a plist, calls update
 * itself, and passes the system to drawAlone, which puts that one node through a headless renderer
 * frame. Log lines are caught in the fixture, so a test can demand that loading was silent or that
 * a failure was reported. The expected counts and finish times follow from the duration, rate and
 * life in the config.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/renderer/HeadlessRenderer.h"
#include "engine/renderer/MatrixMath.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

// Updates step by this much, so 120 of them make two seconds.
constexpr float kFrame = 1.0f / 60;

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->addSearchPath(BRICKVALE_RENDER_TEST_DATA "/", true);
        // The sink captures this fixture, so it has to be taken out before the fixture goes away.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        // 4 x 4 pixels of 4 bytes each need 64 bytes; with all of them 255 the picture is opaque
        // white.
        dot = Texture2D::createWithPixels(std::vector<uint8_t>(16 * 4, 255), 4, 4);
    }
    // The sink goes first, so nothing logged by the later steps reaches this object. The fixture
    // gives up its texture before the cache is destroyed, and the drain then releases what the
    // test left in the pool.
    void TearDown() override {
        setLogSink(nullptr);
        dot.reset();
        TextureCache::destroyInstance();
        AutoreleasePool::getInstance().drain();
    }
    // The rate would give 50 particles in half a second, but lives of 0.2 to 0.4 s keep enough of
    // them alive to run into the limit of 20. Tests below depend on these numbers for their time
    // limits.
    static ParticleConfig burst() {
        ParticleConfig config;
        config.duration = 0.5f;
        config.maxParticles = 20;
        config.emissionRate = 100;
        config.life = 0.3f;
        config.lifeVariance = 0.1f;
        config.angleVariance = 180;
        config.speedVariance = 50;
        return config;
    }
    // The result refers to the renderer's own list, which the next frame fills anew. Copy it to
    // compare two frames.
    const std::vector<Quad>& drawAlone(Node* node) {
        renderer.beginFrame();
        node->draw(renderer, makeIdentity(), 0);
        renderer.endFrame();
        return renderer.getQuads();
    }
    RefPtr<Texture2D> dot;
    HeadlessRenderer renderer;
    std::vector<std::string> logLines;
};

TEST_F(ParticleSystemTest, EmitsForItsDurationThenFinishesWhenTheLastParticleDies) {
    ParticleSystem* system = ParticleSystem::createWithConfig(burst(), dot.get());
    ASSERT_NE(system, nullptr);
    float time = 0;
    size_t most = 0;
    // The assertion inside also bounds the loop: an emitter that did not stop would otherwise hang
    // the test.
    while (system->isActive()) {
        system->update(kFrame);
        time += kFrame;
        most = std::max(most, system->getParticleCount());
        ASSERT_LT(time, 0.6f) << "still emitting";
    }
    // Half a frame of slack absorbs the rounding from adding up the steps.
    EXPECT_GE(time, 0.5f - kFrame / 2);
    EXPECT_GT(most, 10u);
    EXPECT_LE(most, 20u);
    EXPECT_FALSE(system->isFinished());  // stopped, particles still alive
    while (!system->isFinished()) {
        // The last particle may be born at 0.5 s and live 0.4 s; two frames more allow for
        // stepping.
        system->update(kFrame);
        time += kFrame;
        ASSERT_LT(time, 0.5f + 0.4f + 2 * kFrame) << "a particle outlived its longest life";
    }
    EXPECT_TRUE(drawAlone(system).empty());

    // A finished system can be started again: after the reset it is active and the next update
    // emits.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    system->update(kFrame);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedEmitterOffItsParent) {
    for (const bool autoRemove : {true, false}) {
        RefPtr<Node> parent = Node::create();
        ParticleSystem* system = ParticleSystem::createWithConfig(burst(), dot.get());
        system->setAutoRemoveOnFinish(autoRemove);
        parent->addChild(system);
        // Updates go on after the parent has dropped the system, so this reference must keep it
        // alive until the checks are done.
        RefPtr<ParticleSystem> watch = system;
        // Two seconds, well past the 0.9 s by which the burst has ended.
        for (int frame = 0; frame < 120; ++frame) {
            system->update(kFrame);
        }
        EXPECT_TRUE(watch->isFinished()) << autoRemove;
        EXPECT_EQ(parent->getChildren().size(), autoRemove ? 0u : 1u) << autoRemove;
        EXPECT_EQ(watch->getParent(), autoRemove ? nullptr : parent.get()) << autoRemove;
    }
}

TEST_F(ParticleSystemTest, OneSeedGivesOneBurst) {
    auto run = [&](uint32_t seed) {
        ParticleSystem* system = ParticleSystem::createWithConfig(burst(), dot.get());
        system->setRandomSeed(seed);
        // Ten frames are 0.167 s, less than the shortest life of 0.2 s, and about 17 particles,
        // below the limit of 20. So none has died and none was refused, and bursts from different
        // seeds have equal counts.
        for (int frame = 0; frame < 10; ++frame) {
            system->update(kFrame);
        }
        // The lambda returns by value, so each run keeps its own copy of the quads although the
        // renderer is reused.
        return drawAlone(system);
    };
    const std::vector<Quad> first = run(7);
    const std::vector<Quad> again = run(7);
    const std::vector<Quad> other = run(8);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), again.size());
    // Comparing bytes leaves no tolerance: the same seed must repeat positions and colours to the
    // bit.
    EXPECT_EQ(std::memcmp(first.data(), again.data(), first.size() * sizeof(Quad)), 0);
    ASSERT_EQ(first.size(), other.size());
    EXPECT_NE(std::memcmp(first.data(), other.data(), first.size() * sizeof(Quad)), 0);
}

TEST_F(ParticleSystemTest, ParticlesAreOneBatchOfQuadsAroundTheirPositions) {
    ParticleConfig config = burst();
    config.blendAdditive = true;
    config.speed = 0;
    config.speedVariance = 0;
    config.startSize = 8;
    config.startColor = Color4F{1, 0.5f, 0, 1};
    ParticleSystem* system = ParticleSystem::createWithConfig(config, dot.get());
    // Opacity acts on alpha alone here: 1 becomes 128 of 255, while the green of 0.5 stays at 128
    // as it would be without it.
    system->setOpacity(128);
    for (int frame = 0; frame < 6; ++frame) {
        system->update(kFrame);
    }
    // The reference stays good because no other frame is drawn before the checks end.
    const auto& quads = drawAlone(system);
    ASSERT_EQ(quads.size(), system->getParticleCount());
    EXPECT_EQ(renderer.getStats().drawCalls, 1u);
    EXPECT_EQ(renderer.getBatches()[0].material.blend, BlendMode::Additive);
    for (const Quad& quad : quads) {
        // Motionless particles born at the emitter: 8-unit squares centred on it.
        EXPECT_FLOAT_EQ(quad.corners[0].x, -4);
        EXPECT_FLOAT_EQ(quad.corners[3].y, 4);
        EXPECT_TRUE(quad.corners[0].color == Color4B(255, 128, 0, 128));
    }
}

TEST_F(ParticleSystemTest, ReadsItsSettingsFromAParticleFile) {
    ParticleSystem* system = ParticleSystemQuad::create("particles/sample_burst.plist");
    ASSERT_NE(system, nullptr);
    const ParticleConfig& c = system->getConfig();
    EXPECT_EQ(c.texture, "dot.png");
    EXPECT_TRUE(c.blendAdditive);
    EXPECT_FLOAT_EQ(c.duration, 0.2f);
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.emissionRate, 150);
    EXPECT_FLOAT_EQ(c.life, 0.5f);
    EXPECT_FLOAT_EQ(c.startSizeVariance, 6);
    EXPECT_FLOAT_EQ(c.endSize, 4);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(c.startColorVariance.g, 0.1f);
    EXPECT_FLOAT_EQ(c.startColorVariance.a, 0);
    EXPECT_FLOAT_EQ(c.endColor.b, 0.1f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_FLOAT_EQ(c.angleVariance, 180);
    EXPECT_FLOAT_EQ(c.gravity.y, -400);
    EXPECT_FLOAT_EQ(c.positionVariance.x, 10);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    // The texture lies beside the plist.
    system->update(kFrame);
    // Before the first update there is nothing to draw. One frame at 150 per second is worth 2.5
    // particles, enough for a batch whose texture can be looked at.
    ASSERT_FALSE(drawAlone(system).empty());
    EXPECT_EQ(renderer.getBatches()[0].material.texture->getPixelsWide(), 4);

    system->setAngle(110);  // set by a caller, replacing the file's
    EXPECT_FLOAT_EQ(system->getAngle(), 110);
}

TEST_F(ParticleSystemTest, TheGamesParticleFilesBurstAndEnd) {
    for (const char* file : {"particles/block_break.plist", "particles/particle_lihua.plist"}) {
        logLines.clear();
        RefPtr<Node> parent = Node::create();
        // Held here because auto-removal takes it off the parent in the middle of the loop.
        RefPtr<ParticleSystem> system = ParticleSystemQuad::create(file);
        ASSERT_TRUE(system) << file;
        EXPECT_TRUE(logLines.empty()) << file << ": " << logLines.front();
        system->setAutoRemoveOnFinish(true);
        parent->addChild(system.get());
        const ParticleConfig& c = system->getConfig();
        // The latest moment a particle can still be alive: born at the end of emission, with the
        // longest life.
        const float longest = c.duration + c.life + c.lifeVariance;
        bool drew = false;
        // Losing its parent is the sign that the emitter finished, and ends the loop early. The
        // time limit ends it if that does not happen.
        for (float t = 0; t < longest + 0.1f && system->getParent(); t += kFrame) {
            system->update(kFrame);
            // Once something was drawn, the short circuit skips further drawing.
            drew = drew || !drawAlone(system.get()).empty();
        }
        EXPECT_TRUE(drew) << file;
        EXPECT_TRUE(parent->getChildren().empty()) << file;
    }
}

TEST_F(ParticleSystemTest, BadSettingsAreReplacedAndReported) {
    // Each case gives the values expected after replacement. A setting missing from the map takes
    // its default, so the first case also shows the default limit of 50.
    struct Case {
        const char* name;
        ValueMap map;
        float duration;
        int maxParticles;
    } cases[] = {
        {"endless", {{"duration", Value(-1.0f)}}, 1, 50},
        {"zero duration", {{"duration", Value(0.0f)}, {"maxParticles", Value(5)}}, 1, 5},
        {"no particles", {{"duration", Value(0.5f)}, {"maxParticles", Value(0)}}, 0.5f, 50},
        // Room for every particle is taken up front: a file must not make it gigabytes.
        {"too many particles", {{"maxParticles", Value(2147483647)}}, 1, ParticleConfig::kMaxParticles},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a report from one case cannot pass for the next one's.
        std::string problem;
        const ParticleConfig config = ParticleConfig::fromValueMap(c.map, &problem);
        EXPECT_FALSE(problem.empty()) << c.name;
        EXPECT_FLOAT_EQ(config.duration, c.duration) << c.name;
        EXPECT_EQ(config.maxParticles, c.maxParticles) << c.name;
    }
    logLines.clear();
    // A missing file gives null and one log line, where fromValueMap reports through its string
    // and still returns a usable config.
    EXPECT_EQ(ParticleSystem::create("particles/no_such.plist"), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
}

}  // namespace
}  // namespace engine
