/*
 * Keeps timers in one vector and fires the due ones in order of scheduling. beginFrame notes how
 * many timers exist, and update walks no further than that count. Cancelling only marks a timer;
 * compact erases the marked ones once the walk is over, so indexes stay valid while callbacks
 * schedule and unschedule. Pausing is recorded per target, apart from the timers, and a paused
 * timer keeps its elapsed time.
 */
#include "engine/app/Scheduler.h"

#include <algorithm>

#include "engine/base/FrameTime.h"
#include "engine/base/Ref.h"

namespace engine {

struct Scheduler::Timer {
    Callback callback;
    Ref* target = nullptr;
    std::string key;
    double interval = 0;
    unsigned repeat = 0;
    double delay = 0;
    // Time since the last firing, or since the start while the delay runs; what exceeds an
    // interval is carried over.
    double elapsed = 0;
    unsigned timesExecuted = 0;
    bool waitingForDelay = false;
    bool cancelled = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::find(const Ref* target, const std::string& key) const {
    for (const auto& timer : _timers) {
        // A cancelled timer can share its key with its replacement until compact runs, so it must
        // not match.
        if (!timer->cancelled && timer->target == target && timer->key == key) {
            return timer.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!callback) {
        return;
    }
    unschedule(target, key);
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = interval < 0 ? 0 : interval;
    timer->repeat = repeat;
    timer->delay = delay < 0 ? 0 : delay;
    timer->waitingForDelay = delay > 0;
    _timers.push_back(std::move(timer));
    // False does not resume a target that is already paused; its new timer waits as well.
    if (paused) {
        _pausedTargets.insert(target);
    }
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    if (Timer* timer = find(target, key)) {
        timer->cancelled = true;
        _needsCompact = true;
    }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (auto& timer : _timers) {
        if (timer->target == target && !timer->cancelled) {
            timer->cancelled = true;
            _needsCompact = true;
        }
    }
    // The set holds bare pointers, so a mark left behind could pause a later object at the same
    // address.
    _pausedTargets.erase(target);
}

bool Scheduler::isScheduled(const Ref* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::pauseTarget(Ref* target) {
    _pausedTargets.insert(target);
}

void Scheduler::resumeTarget(Ref* target) {
    _pausedTargets.erase(target);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    return _pausedTargets.count(target) != 0;
}

void Scheduler::beginFrame() {
    _timersAtFrameStart = _timers.size();
}

void Scheduler::fire(Timer& timer, float dt) {
    ++timer.timesExecuted;
    // With repeat 2, the third firing makes timesExecuted 3 and ends the timer. It is marked
    // before the callback runs, so the callback can schedule the same key again without the new
    // timer being cancelled.
    if (timer.repeat != REPEAT_FOREVER && timer.timesExecuted > timer.repeat) {
        timer.cancelled = true;
        _needsCompact = true;
    }
    // The callback may unschedule this very timer or destroy its owner; keep the owner alive for the call.
    // Cancelled timers are only freed after the frame's walk, so the callback stays valid during the call.
    RefPtr<Ref> keep(timer.target);
    timer.callback(dt);
}

void Scheduler::update(float dt) {
    // Timers made during this frame (including by callbacks below) wait for the next one.
    const size_t count = std::min(_timersAtFrameStart, _timers.size());
    for (size_t i = 0; i < count; ++i) {
        // The reference is to the heap object, so it survives the vector growing when a callback
        // schedules.
        Timer& timer = *_timers[i];
        if (timer.cancelled || isTargetPaused(timer.target)) {
            continue;
        }
        timer.elapsed += dt;
        if (timer.waitingForDelay) {
            if (timer.elapsed + kFrameTimeEpsilon < timer.delay) {
                continue;
            }
            timer.waitingForDelay = false;
            // Time beyond the delay counts towards the interval: with delay 1, interval 0.5 and a
            // first step of 1.6, the timer fires for the delay, then once more, and keeps 0.1.
            timer.elapsed -= timer.delay;
            fire(timer, float(timer.delay));
            if (timer.interval <= 0) {
                timer.elapsed = 0;
                continue;
            }
        }
        if (timer.interval <= 0) {
            timer.elapsed = 0;
            fire(timer, dt);
            continue;
        }
        // Checked again before each firing, since the callback may have cancelled the timer or
        // paused its target.
        while (!timer.cancelled && !isTargetPaused(timer.target) &&
               timer.elapsed + kFrameTimeEpsilon >= timer.interval) {
            timer.elapsed -= timer.interval;
            fire(timer, float(timer.interval));
        }
    }
    compact();
    _timersAtFrameStart = _timers.size();
}

void Scheduler::compact() {
    if (!_needsCompact) {
        return;
    }
    _needsCompact = false;
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const auto& t) { return t->cancelled; }),
                  _timers.end());
}

}  // namespace engine
