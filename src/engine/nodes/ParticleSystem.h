#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/files/Value.h"
#include "engine/renderer/RenderTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

// An emitter's settings, read from a particle property list (a <dict> at the top):
//
//   key                      type      meaning                                            default
//   texture                  string    image of one particle; relative to the plist's     none: draws nothing
//                                      folder, else through the search paths
//   blendAdditive            bool      add light instead of covering                      false
//   duration                 real      seconds of emission; must be finite and > 0        1
//   maxParticles             integer   particles alive at once, at most kMaxParticles     50
//   emissionRate             real      particles per second                               maxParticles / life
//   life, lifeVariance       real      seconds a particle lives, +- variance              1, 0
//   startSize, startSizeVariance, endSize, endSizeVariance
//                            real      side of the particle square in units; endSize -1   10, 0, -1, 0
//                                      keeps the start size
//   startColor, startColorVariance, endColor, endColorVariance
//                            string    "{r,g,b,a}", channels 0 to 1                       white, 0, start, 0
//   speed, speedVariance     real      units per second at birth                          100, 0
//   angle, angleVariance     real      direction of travel in degrees, 0 right, 90 up     90, 0
//   gravity                  string    "{x,y}" acceleration in units per second squared   {0,0}
//   positionVariance         string    "{x,y}" birth place spread around the emitter      {0,0}
//
// Every "variance" widens its value to value - variance .. value + variance, uniformly.
struct ParticleConfig {
    std::string texture;
    bool blendAdditive = false;
    float duration = 1;
    int maxParticles = 50;
    float emissionRate = -1;  // negative: maxParticles / life
    float life = 1, lifeVariance = 0;
    float startSize = 10, startSizeVariance = 0, endSize = -1, endSizeVariance = 0;
    Color4F startColor, startColorVariance{0, 0, 0, 0}, endColor, endColorVariance{0, 0, 0, 0};
    bool hasEndColor = false;
    float speed = 100, speedVariance = 0;
    float angle = 90, angleVariance = 0;
    Vec2 gravity;
    Vec2 positionVariance;

    // Far above any emitter we ship (180), far below what a file may claim.
    static constexpr int kMaxParticles = 10000;

    // Fills the settings from a property-list dictionary; unknown keys are ignored, a bad duration
    // or count is replaced by its default (a count over kMaxParticles by kMaxParticles) and
    // reported in `problem`.
    static ParticleConfig fromValueMap(const ValueMap& map, std::string* problem = nullptr);
};

// A finite burst of particles in the node's own space. It emits for its duration, then lets the
// living particles die; with auto-remove on it leaves its parent once the last one is gone.
class ParticleSystem : public Node {
public:
    // Null (and one log line) when the file cannot be read.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);

    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);

    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    // Starts emission again from the beginning; living particles vanish.
    void resetSystem();
    // Ends emission; living particles finish their lives.
    void stopSystem();
    // Still emitting.
    bool isActive() const { return _active; }
    // Stopped and no particle left.
    bool isFinished() const { return !_active && _particles.empty(); }
    size_t getParticleCount() const { return _particles.size(); }

    void setAngle(float degrees) { _config.angle = degrees; }
    float getAngle() const { return _config.angle; }
    float getDuration() const { return _config.duration; }
    const ParticleConfig& getConfig() const { return _config; }
    // The same seed and the same frame times give the same particles.
    void setRandomSeed(uint32_t seed) { _random.seed(seed); }

    void update(float dt) override;
    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        Color4F color;
        Color4F colorPerSecond;
        float size;
        float sizePerSecond;
        float timeToLive;
    };

    void emit();
    float spread(float value, float variance);

    ParticleConfig _config;
    RefPtr<Texture2D> _texture;
    std::vector<Particle> _particles;
    std::vector<Quad> _quads;
    std::minstd_rand _random;
    float _elapsed = 0;
    float _emitCounter = 0;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
};

// The name the particle files are used under; one particle is one textured quad.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithConfig(const ParticleConfig& config, Texture2D* texture);

private:
    ParticleSystemQuad() = default;
};

}  // namespace engine
