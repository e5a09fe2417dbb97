#pragma once

namespace engine {

// Frame times are floats: nine frames of 1/60 s may add up a hair short of 0.15 s. Timers, actions and
// the harness treat a time within this much of a deadline as having reached it.
constexpr double kFrameTimeEpsilon = 1e-5;

}  // namespace engine
