#pragma once

#include <memory>

#include "engine/app/DesignFit.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class Backend;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
    // The design width fills the screen; the height follows the screen's shape.
    FIXED_WIDTH,
};

// Owns the engine's per-run state: running scene, frame clock, scheduler, actions, events, backend.
// One instance at a time; destroyInstance() tears everything down so the next one starts fresh.
class Director {
public:
    static constexpr float kDesignWidth = DesignFit::kDesignWidth;
    // Frames longer than this (a stall, a debugger) are cut to it by the real-time clock.
    static constexpr double kMaxFrameStep = 0.25;

    static Director* getInstance();
    // The instance if there is one; never creates it.
    static Director* getInstanceIfExists();
    static void destroyInstance();

    // The director owns the backend; without one it uses a headless backend of 750 x 1334 pixels.
    void setBackend(std::unique_ptr<Backend> backend);
    Backend* getBackend();

    // Scenes. Replacement happens at once: the old scene leaves (its actions and timers stop) and the new
    // one enters; the old scene is freed at the end of the frame.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene.get(); }
    // Ends the running scene; the program's loop stops.
    void end();
    bool isEnded() const { return _ended; }
    // Ends the program at the start of the next frame, as a closed window does; safe to call from
    // within the frame (a key handler, a timer).
    void requestEnd() { _endRequested = true; }

    // Sizes in design units: the width is always the design width, the height follows the frame.
    void setDesignResolutionSize(float width, float height,
                                 ResolutionPolicy policy = ResolutionPolicy::FIXED_WIDTH);
    // Re-reads the frame size from the backend.
    void updateFrameSize();
    Size getWinSize() const { return _winSize; }
    Size getVisibleSize() const { return _winSize; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    Size getFrameSize() const { return _frameSize; }
    // The rule that maps the frame onto design units; a backend whose input arrives in other units
    // (window coordinates) applies it to a frame of that size.
    DesignFit getDesignFit() const;
    // A point in device pixels with the origin at the top left, in design units with the origin at the lower
    // left.
    Vec2 convertFrameToDesign(const Vec2& pixel) const;

    // The frame loop.
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return _animationInterval; }
    // A stopped loop runs no frame: timers, actions and events stand still.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    // One frame of `dt` seconds: events, actions, updates, timers, drawing, freeing of unowned objects.
    void mainLoop(float dt);
    // One frame at `nowSeconds` on the real-time clock; the step since the last tick is clamped.
    void tick(double nowSeconds);
    unsigned getTotalFrames() const { return _totalFrames; }
    // The step of the frame in progress (the last one between frames), in seconds.
    float getDeltaTime() const { return _deltaTime; }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

private:
    Director();
    ~Director();
    void drawScene();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<Backend> _backend;
    RefPtr<Scene> _runningScene;
    Size _frameSize;
    Size _winSize;
    float _designWidth = kDesignWidth;
    float _animationInterval = 1.0f / 60;
    bool _animating = true;
    bool _ended = false;
    bool _endRequested = false;
    bool _clockStarted = false;
    double _lastTick = 0;
    unsigned _totalFrames = 0;
    float _deltaTime = 0;
};

}  // namespace engine
