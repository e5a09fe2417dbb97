/*
 * Runs a particle emitter: settings come from a property list or from the caller, are checked and
 * completed in initWithConfig, and then drive a per-frame simulation. update gives birth to
 * particles through emit, ages and moves the living ones and removes the dead; draw turns what is
 * left into quads and submits them in one call. Particles live in the node's own space, so they
 * move along with the node. The random generator belongs to the emitter, and the order in which
 * emit draws from it decides what a given seed produces.
 */
#include "engine/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine/base/Log.h"
#include "engine/base/Unowned.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/QuadGeometry.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Seeds differ from emitter to emitter but repeat from run to run.
uint32_t nextDefaultSeed() {
    static uint32_t seed = 1;
    return seed++;
}

// "{a,b,...}" into up to `count` floats; false when fewer numbers are found.
bool parseFloats(const std::string& text, float* out, int count) {
    // Braces, commas and spaces are skipped wherever they stand, and numbers beyond `count` are
    // ignored. "{1,0.5}" read for four floats returns false with two already written, so callers
    // must not use `out` after a failure.
    int found = 0;
    const char* p = text.c_str();
    while (*p && found < count) {
        if (*p == '{' || *p == ',' || *p == ' ' || *p == '}') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const float value = std::strtof(p, &end);
        if (end == p) {
            return false;
        }
        out[found++] = value;
        p = end;
    }
    return found == count;
}

float readFloat(const ValueMap& map, const char* key, float fallback) {
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second.asFloat();
}

Color4F readColor(const ValueMap& map, const char* key, const Color4F& fallback) {
    const auto it = map.find(key);
    float c[4];
    // A colour is taken whole or not at all: one unreadable channel brings back the full fallback.
    if (it == map.end() || !parseFloats(it->second.asString(), c, 4)) {
        return fallback;
    }
    return Color4F{c[0], c[1], c[2], c[3]};
}

Vec2 readPoint(const ValueMap& map, const char* key) {
    const auto it = map.find(key);
    float c[2];
    if (it == map.end() || !parseFloats(it->second.asString(), c, 2)) {
        return Vec2();
    }
    return Vec2(c[0], c[1]);
}

uint8_t toByte(float channel) {
    // Variance and the change over a lifetime can carry a channel outside 0 to 1, and converting
    // such a value to a byte would wrap or be undefined. With the clamp, 1.2 gives 255 and 0.5
    // gives 128.
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Starts from the struct's defaults and overwrites what the map provides. `problem` holds one
// message, so a bad count replaces the message about a bad duration.
ParticleConfig ParticleConfig::fromValueMap(const ValueMap& map, std::string* problem) {
    ParticleConfig c;
    const auto texture = map.find("texture");
    if (texture != map.end()) {
        c.texture = texture->second.asString();
    }
    const auto additive = map.find("blendAdditive");
    c.blendAdditive = additive != map.end() && additive->second.asBool();
    c.duration = readFloat(map, "duration", c.duration);
    // Written as a negation so that NaN, for which any comparison is false, is caught too. An
    // infinite duration would keep the emitter from ever finishing by itself.
    if (!(c.duration > 0) || !std::isfinite(c.duration)) {
        if (problem) {
            *problem = "duration must be a finite number of seconds above 0";
        }
        c.duration = ParticleConfig().duration;
    }
    const auto maxParticles = map.find("maxParticles");
    if (maxParticles != map.end()) {
        c.maxParticles = maxParticles->second.asInt();
    }
    if (c.maxParticles < 1) {
        if (problem) {
            *problem = "maxParticles must be at least 1";
        }
        c.maxParticles = ParticleConfig().maxParticles;
    } else if (c.maxParticles > kMaxParticles) {
        // Room for every particle is taken at once: a count from the file must not cost gigabytes.
        if (problem) {
            *problem = "maxParticles must be at most " + std::to_string(kMaxParticles);
        }
        c.maxParticles = kMaxParticles;
    }
    // A missing rate stays at -1 here; initWithConfig works out the real one once the count and
    // life are settled.
    c.emissionRate = readFloat(map, "emissionRate", c.emissionRate);
    c.life = std::max(0.0f, readFloat(map, "life", c.life));
    c.lifeVariance = readFloat(map, "lifeVariance", c.lifeVariance);
    c.startSize = readFloat(map, "startSize", c.startSize);
    c.startSizeVariance = readFloat(map, "startSizeVariance", c.startSizeVariance);
    c.endSize = readFloat(map, "endSize", c.endSize);
    c.endSizeVariance = readFloat(map, "endSizeVariance", c.endSizeVariance);
    c.startColor = readColor(map, "startColor", c.startColor);
    c.startColorVariance = readColor(map, "startColorVariance", c.startColorVariance);
    c.hasEndColor = map.count("endColor") > 0;
    // Must come after startColor is read, since that is the fallback. A malformed endColor sets
    // hasEndColor but still ends up equal to the start colour.
    c.endColor = readColor(map, "endColor", c.startColor);
    c.endColorVariance = readColor(map, "endColorVariance", c.endColorVariance);
    c.speed = readFloat(map, "speed", c.speed);
    c.speedVariance = readFloat(map, "speedVariance", c.speedVariance);
    c.angle = readFloat(map, "angle", c.angle);
    c.angleVariance = readFloat(map, "angleVariance", c.angleVariance);
    c.gravity = readPoint(map, "gravity");
    c.positionVariance = readPoint(map, "positionVariance");
    return c;
}

namespace {

// The set-up of a particle system from its description file.
bool initFromFile(ParticleSystem* system, const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plistFile);  // logs a missing file
    if (fullPath.empty()) {
        return false;
    }
    std::string problem;
    const ParticleConfig config =
        ParticleConfig::fromValueMap(files->getValueMapFromFile(fullPath), &problem);
    if (!problem.empty()) {
        log("ParticleSystem: %s: %s", plistFile.c_str(), problem.c_str());
    }
    Texture2D* texture = nullptr;
    if (!config.texture.empty()) {
        // For "fx/fire.plist" naming "spark.png", "fx/spark.png" is tried first; if it does not
        // exist, the bare name goes to the texture cache.
        const size_t slash = fullPath.find_last_of('/');
        const std::string besidePlist =
            slash == std::string::npos ? config.texture : fullPath.substr(0, slash + 1) + config.texture;
        texture = TextureCache::getInstance()->addImage(files->isFileExist(besidePlist) ? besidePlist
                                                                                        : config.texture);
    }
    // A null texture does not stop the set-up: the emitter runs and finishes as usual, but draw
    // returns early.
    return system->initWithConfig(config, texture);
}

// The callers do the `new` themselves because the constructors are not public and these free
// helpers cannot reach them. The template keeps the concrete type for the returned pointer.
template <class System>
System* createFromFile(System* system, const std::string& plistFile) {
    return makeUnowned(system, [&](System* created) { return initFromFile(created, plistFile); });
}

template <class System>
System* createFromConfig(System* system, const ParticleConfig& config, Texture2D* texture) {
    return makeUnowned(system, [&](System* created) { return created->initWithConfig(config, texture); });
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createFromFile(new (std::nothrow) ParticleSystem(), plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    return createFromConfig(new (std::nothrow) ParticleSystem(), config, texture);
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createFromFile(new (std::nothrow) ParticleSystemQuad(), plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    return createFromConfig(new (std::nothrow) ParticleSystemQuad(), config, texture);
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    if (!Node::init()) {
        return false;
    }
    _config = config;
    // Count and duration are checked again because createWithConfig takes a config that need not
    // have passed through fromValueMap. reserve and the emission loop rely on a count of at least
    // 1.
    _config.maxParticles = std::max(1, _config.maxParticles);
    if (!(_config.duration > 0) || !std::isfinite(_config.duration)) {
        _config.duration = ParticleConfig().duration;
    }
    if (_config.emissionRate < 0) {
        // This rate keeps the emitter about full: 50 particles living 2 seconds give 25 births per
        // second, and 25 x 2 = 50 alive. A life of 0 would divide by zero, so the count itself
        // serves as the rate.
        _config.emissionRate = _config.life > 0 ? static_cast<float>(_config.maxParticles) / _config.life
                                                : static_cast<float>(_config.maxParticles);
    }
    _texture = texture;
    _random.seed(nextDefaultSeed());
    // Room for every particle up front: a running emitter allocates nothing.
    _particles.reserve(static_cast<size_t>(_config.maxParticles));
    _quads.reserve(static_cast<size_t>(_config.maxParticles));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Emission starts with the first update, without a call to resetSystem, because _active begins
    // as true.
    scheduleUpdate();
    return true;
}

void ParticleSystem::resetSystem() {
    // Clearing keeps the reserved room. The random generator is not seeded again, so a restarted
    // burst differs from the first unless setRandomSeed is called.
    _particles.clear();
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0;
}

float ParticleSystem::spread(float value, float variance) {
    // No random number is drawn for a zero variance, so turning a variance on or off shifts the
    // numbers that later values receive from the same seed. A value of 10 with variance 3 lands
    // between 7 and 13.
    if (variance == 0) {
        return value;
    }
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    return value + variance * unit(_random);
}

// Creates one particle with its rates of change worked out in advance, so that update just adds
// them up. Reordering the spread calls changes the particles a seed gives.
void ParticleSystem::emit() {
    Particle p;
    p.timeToLive = std::max(0.0f, spread(_config.life, _config.lifeVariance));
    p.position = Vec2(spread(0, _config.positionVariance.x), spread(0, _config.positionVariance.y));
    const float radians = spread(_config.angle, _config.angleVariance) * 3.14159265f / 180.0f;
    const float speed = spread(_config.speed, _config.speedVariance);
    p.velocity = Vec2(std::cos(radians) * speed, std::sin(radians) * speed);
    const Color4F& s = _config.startColor;
    const Color4F& sv = _config.startColorVariance;
    const Color4F start{spread(s.r, sv.r), spread(s.g, sv.g), spread(s.b, sv.b), spread(s.a, sv.a)};
    // Without an end colour the target is the configured start colour, not this particle's varied
    // one: alpha 1 with variance 0.2 may start at 0.8 and then drift back to 1.
    const Color4F& e = _config.hasEndColor ? _config.endColor : _config.startColor;
    const Color4F& ev = _config.endColorVariance;
    const Color4F end{spread(e.r, ev.r), spread(e.g, ev.g), spread(e.b, ev.b), spread(e.a, ev.a)};
    p.color = start;
    // Avoids a division by zero; a particle born with no life is removed later in the same update.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1;
    // Going from alpha 1 to 0 over a life of 2 seconds gives -0.5 per second.
    p.colorPerSecond = Color4F{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                               (end.a - start.a) / life};
    p.size = std::max(0.0f, spread(_config.startSize, _config.startSizeVariance));
    // A negative end size keeps this particle's own varied start size, so its size change is 0.
    const float endSize =
        _config.endSize < 0 ? p.size : std::max(0.0f, spread(_config.endSize, _config.endSizeVariance));
    p.sizePerSecond = (endSize - p.size) / life;
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (_active) {
        // The fraction carries over between frames: at 50 per second and 0.016 s the counter
        // reaches 0.8 and emits nothing, then 1.6, which emits one particle and leaves 0.6.
        _emitCounter += _config.emissionRate * dt;
        while (_emitCounter >= 1 && _particles.size() < static_cast<size_t>(_config.maxParticles)) {
            emit();
            _emitCounter -= 1;
        }
        if (_particles.size() >= static_cast<size_t>(_config.maxParticles)) {
            _emitCounter = 0;  // a full emitter does not save up particles
        }
        _elapsed += dt;
        // Checked after emitting, so the frame that reaches the duration still gives birth to its
        // particles.
        if (_elapsed >= _config.duration) {
            stopSystem();
        }
    }
    // Particles born above are also aged and moved by this frame's dt.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the rest but changes the
            // drawing order. The index stays put so that the moved particle gets its own step in
            // this frame.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        // Velocity changes first and the move uses the new value: from rest, gravity -100 over 0.1
        // s gives velocity -10 and a move of -1. Swapping the two lines would alter the paths.
        p.velocity = p.velocity + _config.gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.color.r += p.colorPerSecond.r * dt;
        p.color.g += p.colorPerSecond.g * dt;
        p.color.b += p.colorPerSecond.b * dt;
        p.color.a += p.colorPerSecond.a * dt;
        p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
        ++i;
    }
    // Kept as the last step because leaving the parent may destroy this node; no member may be
    // touched afterwards.
    if (_autoRemoveOnFinish && isFinished() && getParent()) {
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!_texture || _particles.empty()) {
        return;
    }
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B& tint = getColor();
    // Clearing keeps the room reserved at set-up, so refilling the list does not allocate.
    _quads.clear();
    for (const Particle& p : _particles) {
        Quad quad;
        const float half = p.size * 0.5f;
        setQuadPositions(quad, transform, p.position.x - half, p.position.y - half, p.position.x + half,
                         p.position.y + half);
        setQuadTexCoords(quad, TextureRegion());
        // Particle channels run from 0 to 1 and the tint from 0 to 255, hence the division: a
        // channel of 1 under a tint of 128 comes out as 128. Opacity was already scaled above and
        // affects alpha alone.
        setQuadColor(quad, Color4B(toByte(p.color.r * tint.r / 255.0f), toByte(p.color.g * tint.g / 255.0f),
                                   toByte(p.color.b * tint.b / 255.0f), toByte(p.color.a * opacity)));
        _quads.push_back(quad);
    }
    renderer.drawQuads(
        {_texture.get(), nullptr, _config.blendAdditive ? BlendMode::Additive : BlendMode::Alpha},
        _quads.data(), _quads.size());
}

}  // namespace engine
