#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/InputEvent.h"
#include "engine/events/KeyCode.h"

namespace engine {

class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Scene;
class Touch;

// Delivers touches and keys to listeners in scene-graph order: the front-most node first (the reverse
// of drawing order: later siblings and higher z before earlier ones, children before their parent).
// Touches reach only listeners whose node is running and visible along with all its ancestors. A touch
// that begins outside the design's visible area (in the bars beside a letterboxed picture) reaches no
// listener, nor do its moves and its end.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Takes a share of the listener. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    size_t getListenerCount() const;

    // One finger: began, moved, ended, cancelled, in design coordinates.
    void touchBegan(const Vec2& location);
    void touchMoved(const Vec2& location);
    void touchEnded(const Vec2& location);
    void touchCancelled();

    // A claimant of the finger that a swallowing listener registered since the finger went down now
    // lies behind (a panel opened over a held button) hears the touch cancelled and no more of it:
    // what it would act on has changed. Runs before the touch's next phase; the director also runs it
    // after each frame's actions and timers, so the claimant lets go in the frame of the change.
    void cancelCoveredTouch();

    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    // The same calls as one value.
    void dispatch(const InputEvent& input);
    // Sees every input of the calls above before it is delivered; an input it answers false to is
    // dropped. Empty: everything is delivered.
    using InputFilter = std::function<bool(const InputEvent& input)>;
    void setInputFilter(InputFilter filter) { _inputFilter = std::move(filter); }

private:
    enum class Phase { MOVED, ENDED, CANCELLED };

    // Listeners of one type in delivery order, each holding a share for the dispatch.
    std::vector<RefPtr<EventListener>> listenersInOrder(int type, bool touchable) const;
    void finishTouch(Phase phase, const Vec2& location);
    void deliver(Phase phase, const std::vector<RefPtr<EventListenerTouchOneByOne>>& claimants, Touch* touch);
    bool admits(const InputEvent& input) const { return !_inputFilter || _inputFilter(input); }
    void dispatchKey(KeyCode key, bool pressed);
    void compact();

    std::vector<RefPtr<EventListener>> _listeners;  // in order of registration
    std::vector<RefPtr<EventListenerTouchOneByOne>> _claimants;
    RefPtr<Touch> _touch;
    unsigned _registrations = 0;
    // Listeners registered after this many are newcomers the held touch's claimants may lie behind.
    unsigned _registrationsSeenByTouch = 0;
    int _nextTouchId = 0;
    int _dispatching = 0;
    InputFilter _inputFilter;
};

}  // namespace engine
