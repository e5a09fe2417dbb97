#include "toolkit/RHRandom.h"

#include <ctime>
#include <optional>

#include "engine/base/Log.h"

namespace {

struct State {
    RHRandom::Engine engine;
    uint32_t seed = RHRandom::Engine::default_seed;
    std::optional<uint32_t> fixed;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

void RHRandom::fixSeed(uint32_t value) {
    state().fixed = value;
    seed(value);
}

bool RHRandom::hasFixedSeed() {
    return state().fixed.has_value();
}

void RHRandom::reseed() {
    seed(state().fixed ? *state().fixed : static_cast<uint32_t>(std::time(nullptr)));
}

void RHRandom::seed(uint32_t value) {
    state().seed = value;
    state().engine.seed(value);
    // A detail of the run: a plain game keeps stderr quiet, --verbose shows it.
    engine::logDebug("random seed: %u", value);
}

uint32_t RHRandom::getSeed() {
    return state().seed;
}

int RHRandom::nextRaw() {
    // The top 31 bits: the raw range of rand(), which the draw rules are written for.
    return static_cast<int>(engine()() >> 1);
}

RHRandom::Engine& RHRandom::engine() {
    return state().engine;
}
