#pragma once

#include <cstdint>
#include <random>

// The one source of the game's random choices: the piece generator's bag and colours draw from it, and
// nothing else in the game keeps a generator of its own. A seed fixed for the run (given on the command
// line) holds at every reseeding; a run that is to be told again draws each reseeding's seed from a
// sequence of its own start; otherwise each reseeding takes the clock. Every seed taken is written to
// the log, so any game can be run again with it.
class RHRandom {
public:
    using Engine = std::mt19937;
    // The largest raw draw, the range of the C library's rand().
    static constexpr int kRawMax = 0x7fffffff;

    RHRandom() = delete;

    // From now on every reseeding takes `seed`; the generator starts from it at once.
    static void fixSeed(uint32_t seed);
    static bool hasFixedSeed();
    // From now on the first reseeding takes `first` and each later one the next seed drawn from a
    // sequence started from `first`, so the same start gives the same seeds in the same order; the
    // generator starts from `first` at once.
    static void drawSeedsFrom(uint32_t first);
    // Starts the sequence again: from the fixed seed, from the next drawn one, or from the clock in
    // seconds.
    static void reseed();
    // Starts the sequence from `seed` without fixing it.
    static void seed(uint32_t seed);
    static uint32_t getSeed();

    // One raw draw of 0 to kRawMax.
    static int nextRaw();
    // The generator itself, for the standard library's distributions.
    static Engine& engine();
};
