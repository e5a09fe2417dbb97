/*
 * Measures game time between frame starts but sets waits against a running deadline, so small
 * differences in work time do not add up to drift.
 */
#include "engine/backend/sdl/FramePacer.h"

#include <algorithm>

namespace engine::sdl {

void FramePacer::restart(double now) {
    previousStart_ = now;
    deadline_ = now;
    started_ = true;
}

float FramePacer::beginFrame(double now) {
    if (!started_) {
        restart(now);
    }
    const double step = std::clamp(now - previousStart_, 0.0, kMaxStep);
    previousStart_ = now;
    return static_cast<float>(step);
}

double FramePacer::waitAfterFrame(double now) {
    deadline_ += interval_;
    // With interval 0.02 and the deadline now 1.02, work ending at 1.01 waits 0.01; ending at
    // 1.05, it moves the deadline to 1.05 and waits nothing.
    if (deadline_ <= now) {
        deadline_ = now;
        return 0;
    }
    return deadline_ - now;
}

}  // namespace engine::sdl
