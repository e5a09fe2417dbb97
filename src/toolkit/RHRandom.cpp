#include "toolkit/RHRandom.h"

#include <ctime>

#include "engine/base/Log.h"

namespace {

enum class Reseeding { FROM_CLOCK, FIXED, DRAWN };

struct State {
    RHRandom::Engine engine;
    uint32_t seed = RHRandom::Engine::default_seed;
    Reseeding reseeding = Reseeding::FROM_CLOCK;
    uint32_t nextSeed = 0;        // what the next reseeding takes, unless it takes the clock
    RHRandom::Engine drawnSeeds;  // where each drawn seed after the first comes from
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

void RHRandom::fixSeed(uint32_t value) {
    state().reseeding = Reseeding::FIXED;
    state().nextSeed = value;
    seed(value);
}

bool RHRandom::hasFixedSeed() {
    return state().reseeding == Reseeding::FIXED;
}

void RHRandom::drawSeedsFrom(uint32_t first) {
    state().reseeding = Reseeding::DRAWN;
    state().nextSeed = first;
    state().drawnSeeds.seed(first);
    seed(first);
}

void RHRandom::reseed() {
    State& s = state();
    switch (s.reseeding) {
        case Reseeding::FROM_CLOCK:
            seed(static_cast<uint32_t>(std::time(nullptr)));
            break;
        case Reseeding::FIXED:
            seed(s.nextSeed);
            break;
        case Reseeding::DRAWN:
            seed(s.nextSeed);
            s.nextSeed = static_cast<uint32_t>(s.drawnSeeds());
            break;
    }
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
