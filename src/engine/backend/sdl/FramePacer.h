#pragma once

namespace engine::sdl {

// Paces the frame loop on a fixed grid of deadlines, one interval apart. Times are seconds on any
// monotonic clock the caller reads, so the pacing itself never touches a real clock.
class FramePacer {
public:
    static constexpr double kMaxStep = 0.1;  // a stall longer than this is not replayed as game time

    explicit FramePacer(double interval) : interval_(interval) {}

    void setInterval(double interval) { interval_ = interval; }
    double getInterval() const { return interval_; }

    // Starts the grid at `now`, as after start-up or a return from the background.
    void restart(double now);
    // The step of the frame starting at `now`: the time since the previous frame, at most kMaxStep.
    float beginFrame(double now);
    // How long to wait after a frame whose work ended at `now`. A frame that overran its slot starts
    // the next one at once and the grid moves on; missed frames are dropped, not caught up.
    double waitAfterFrame(double now);

private:
    double interval_;
    double previousStart_ = 0;
    double deadline_ = 0;
    bool started_ = false;
};

}  // namespace engine::sdl
