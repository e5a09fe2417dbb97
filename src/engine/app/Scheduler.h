#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Ref;

// A repeat count meaning "until unscheduled".
constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

// Timers keyed by (target, key), fired at frame boundaries from the one frame clock. A timer counts
// time from the first frame that begins after it was made, and with a long frame it fires once for
// every whole interval that passed.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `repeat`: firings after the first; `delay`: wait before the first firing (0: one interval).
    // Scheduling an existing key replaces that timer. A paused target's new timers start paused.
    void schedule(Callback callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(Ref* target, const std::string& key);
    void unscheduleAllForTarget(Ref* target);
    bool isScheduled(const Ref* target, const std::string& key) const;

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Called by the director at the start of every frame, before any event of the frame is handled.
    void beginFrame();
    void update(float dt);

private:
    struct Timer;
    Timer* find(const Ref* target, const std::string& key) const;
    void fire(Timer& timer, float dt);
    void compact();

    std::vector<std::unique_ptr<Timer>> _timers;  // in order of scheduling
    std::unordered_set<const Ref*> _pausedTargets;
    size_t _timersAtFrameStart = 0;
    bool _needsCompact = false;
};

}  // namespace engine
