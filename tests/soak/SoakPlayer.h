#pragma once

#include <random>
#include <string>

#include "SoakWorld.h"

// One input the player gives, in design coordinates where it has a place. Everything the player
// does is one of these, chosen by choose() alone, so a run is the seed plus this list.
struct SoakInput {
    enum class Kind {
        Wait,      // frames pass
        Tap,       // at (x, y)
        Swipe,     // from (x, y) by (dx, dy), over a few frames
        Back,      // the phone's back key
        AdReady,   // the Java side reports a rewarded advertisement ready (flag) or not
        AdAnswer,  // the Java side answers the advertisement: watched (flag) or not
    };
    Kind kind = Kind::Wait;
    float x = 0, y = 0, dx = 0, dy = 0;
    bool flag = false;
    int frames = 1;  // frames to let pass after the input
};

std::string describe(const SoakInput& input);

// A seeded random player of the whole game: taps and swipes on the board, the buttons beside and
// below it, every open panel's buttons, the back key, and the Java side's advertisement answers.
class SoakPlayer {
public:
    SoakPlayer(SoakWorld& world, unsigned seed) : _world(world), _random(seed) {}

    SoakInput choose();
    void apply(const SoakInput& input);

private:
    bool chance(double p) { return std::bernoulli_distribution(p)(_random); }
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(_random); }
    float between(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_random); }
    SoakInput tapOn(const engine::Node* node, int frames);
    SoakInput onBoard();
    // Steers the falling piece over the lowest column with the button row, then drops it: a
    // player that clears rows now and then. Wait when it has nothing to do.
    SoakInput steer();

    SoakWorld& _world;
    std::mt19937 _random;
    // The piece being steered, where to and how many turns it still needs.
    const void* _steered = nullptr;
    bool _steering = false;
    int _targetColumn = 0;
    int _turnsLeft = 0;
    int _lastColumn = -1;
};
