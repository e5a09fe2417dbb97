// Feeds arbitrary text to the particle property-list reader, then makes the emitter it describes
// and runs its first frames (its first particles are born there; the rest of a burst is the same
// code again).
#include <cmath>

#include "FuzzSupport.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/ParticleSystem.h"

using engine::ParticleConfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string xml = bvfuzz::text(data, size);
    bool ok = false;
    const engine::ValueMap map = engine::FileUtils::parseValueMap(xml, &ok);
    std::string problem;
    const ParticleConfig config = ParticleConfig::fromValueMap(map, &problem);
    bvfuzz::require(config.duration > 0 && std::isfinite(config.duration), "the duration is usable", xml);
    bvfuzz::require(config.maxParticles >= 1, "at least one particle may live", xml);
    bvfuzz::require(config.life >= 0, "no particle lives a negative time", xml);

    engine::RefPtr<engine::ParticleSystem> system = engine::ParticleSystem::createWithConfig(config, nullptr);
    bvfuzz::require(system != nullptr, "a read configuration makes an emitter", xml);
    for (int frame = 0; frame < 3; ++frame) {
        system->update(1.0f / 60);
        bvfuzz::require(system->getParticleCount() <= size_t(config.maxParticles),
                        "no more particles live than the configuration allows", xml);
    }
    system = nullptr;
    engine::AutoreleasePool::getInstance().drain();
    // A frame of the scheduler lets go of the emitter's finished timer, as every frame of the game does.
    engine::Director::getInstance()->getScheduler()->update(0);
    return 0;
}
