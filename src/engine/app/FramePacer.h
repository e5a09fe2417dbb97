#pragma once

namespace engine {

// Keeps frames on a grid of the frame interval, so that what a wait oversleeps, or how early a
// display's callback comes, is not lost on every frame; after a stall longer than a frame the grid
// starts again from the frame that ends it.
class FramePacer {
public:
    explicit FramePacer(double start) : _next(start) {}

    // Seconds from `now` until the next frame is due; zero or less when it is due.
    double untilDue(double now) const { return _next - now; }
    // The frame due next is taken at `now`.
    void take(double now, double interval) {
        _next += interval;
        if (_next <= now) {
            _next = now + interval;
        }
    }
    // For a display's callbacks, which come on the display's beat: one at most `early` seconds before
    // the frame is due takes it. A display faster than the interval has the callbacks between skipped.
    bool takeIfDue(double now, double interval, double early) {
        if (untilDue(now) > early) {
            return false;
        }
        take(now, interval);
        return true;
    }

private:
    double _next;
};

}  // namespace engine
