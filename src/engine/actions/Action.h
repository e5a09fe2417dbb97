#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager steps it once per frame.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    // Called when the action ends by itself; removal without finishing does not call it.
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // Whether the action is running on a node; false once removed, so composite actions stop mid-step.
    // Composite actions pass it on to their parts.
    bool isActive() const { return _active; }
    virtual void setActive(bool active) { _active = active; }

protected:
    Action() = default;

    Node* _target = nullptr;

private:
    int _tag = INVALID_TAG;
    bool _active = false;
};

// An action with a known length.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override { advance(dt); }
    // Moves the action on by dt; returns the part of dt left over once the action is done, else 0.
    virtual double advance(double dt) = 0;

protected:
    explicit FiniteTimeAction(float duration) : _duration(duration < 0 ? 0 : duration) {}

    float _duration;
    bool _done = false;
};

// An action spread over its duration: update() gets the progress from 0 to 1.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    double getElapsed() const { return _elapsed; }
    virtual void update(float progress) = 0;

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double _elapsed = 0;
};

// An action that happens at once.
class ActionInstant : public FiniteTimeAction {
public:
    double advance(double dt) override;
    virtual void execute() = 0;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
};

}  // namespace engine
