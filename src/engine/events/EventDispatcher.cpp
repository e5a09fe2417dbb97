#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "engine/app/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Numbers the nodes in drawing order: children below zero, the node, the other children.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, size_t>& order) {
    // Relies on the children being sorted by local z order, as the first loop stops at the first
    // one not below zero. For childless children at -1, 0 and 2 the numbers are 0, 2 and 3, with
    // the parent at 1.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children[i], order);
    }
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) {
        numberInDrawOrder(children[i], order);
    }
}

// A point on the picture's edge may come out a hair beyond it from the window's scaling.
constexpr float kEdgeTolerance = 0.01f;

bool isOnPicture(const Vec2& location) {
    const Director* director = Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const Size size = director->getVisibleSize();
    return location.x >= origin.x - kEdgeTolerance && location.y >= origin.y - kEdgeTolerance &&
           location.x <= origin.x + size.width + kEdgeTolerance &&
           location.y <= origin.y + size.height + kEdgeTolerance;
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr || listener->_registered) {
        return;
    }
    listener->_registered = true;
    listener->_registration = ++_registrations;
    listener->_node = node;
    _listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr || !listener->_registered) {
        return;
    }
    // Clearing the flag silences the listener at once, even when compact() has to wait. The node
    // pointer is null from here on, so the dispatch loops test the flag before they use the node.
    listener->_registered = false;
    listener->_node = nullptr;
    compact();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    bool removed = false;
    for (auto& listener : _listeners) {
        if (listener->_registered && listener->_node == node) {
            listener->_registered = false;
            listener->_node = nullptr;
            removed = true;
        }
    }
    if (removed) {
        compact();
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& listener : _listeners) {
        listener->_registered = false;
        listener->_node = nullptr;
    }
    compact();
}

size_t EventDispatcher::getListenerCount() const {
    // Entries already removed but not yet erased must not be counted.
    return size_t(std::count_if(_listeners.begin(), _listeners.end(),
                                [](const RefPtr<EventListener>& l) { return l->_registered; }));
}

void EventDispatcher::compact() {
    // While handlers run the list is being walked; unregistered entries are dropped afterwards.
    if (_dispatching > 0) {
        return;
    }
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(),
                                    [](const RefPtr<EventListener>& l) { return !l->_registered; }),
                     _listeners.end());
    // A removed listener also loses its claim on the touch in progress.
    _claimants.erase(
        std::remove_if(_claimants.begin(), _claimants.end(),
                       [](const RefPtr<EventListenerTouchOneByOne>& l) { return !l->_registered; }),
        _claimants.end());
}

// Returns a copy holding shares, so handlers can change _listeners during the walk; a listener
// they add waits for the next event.
std::vector<RefPtr<EventListener>> EventDispatcher::listenersInOrder(int type, bool touchable) const {
    std::vector<RefPtr<EventListener>> result;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return result;
    }
    std::unordered_map<const Node*, size_t> order;
    numberInDrawOrder(scene, order);
    for (const auto& listener : _listeners) {
        const Node* node = listener->_node;
        if (!listener->_registered || !listener->_enabled || int(listener->_type) != type ||
            order.count(node) == 0 || !node->isRunning()) {
            continue;
        }
        // Visibility matters for touches only; keys also reach listeners on hidden nodes.
        if (touchable && !node->isVisibleAlongAncestors()) {
            continue;
        }
        result.push_back(listener);
    }
    // Front-most first; listeners of one node in order of registration.
    std::stable_sort(result.begin(), result.end(), [&order](const auto& a, const auto& b) {
        return order.at(a->_node) > order.at(b->_node);
    });
    return result;
}

void EventDispatcher::touchBegan(const Vec2& location) {
    if (!admits({InputEvent::Kind::TOUCH_BEGAN, location})) {
        return;
    }
    if (_touch) {
        // A new finger-down without an up: end the old touch first so no listener is left holding it.
        finishTouch(Phase::CANCELLED, _touch->getLocation());
    }
    if (!isOnPicture(location)) {
        return;
    }
    _touch = Touch::create(_nextTouchId++, location);
    _claimants.clear();
    _registrationsSeenByTouch = _registrations;
    ++_dispatching;
    Event event(Event::Type::TOUCH);
    for (const auto& entry : listenersInOrder(int(EventListener::Type::TOUCH_ONE_BY_ONE), true)) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.get());
        // An earlier handler may have taken this node off the scene or hidden it.
        if (!listener->_registered || !listener->onTouchBegan || !listener->_node->isRunning() ||
            !listener->_node->isVisibleAlongAncestors()) {
            continue;
        }
        RefPtr<Node> node(listener->_node);
        event.setCurrentTarget(node.get());
        if (listener->onTouchBegan(_touch.get(), &event)) {
            _claimants.emplace_back(listener);
            if (listener->isSwallowTouches()) {
                break;
            }
        }
        if (event.isStopped()) {
            break;
        }
    }
    --_dispatching;
    compact();
}

void EventDispatcher::touchMoved(const Vec2& location) {
    if (admits({InputEvent::Kind::TOUCH_MOVED, location})) {
        finishTouch(Phase::MOVED, location);
    }
}

void EventDispatcher::touchEnded(const Vec2& location) {
    if (admits({InputEvent::Kind::TOUCH_ENDED, location})) {
        finishTouch(Phase::ENDED, location);
    }
}

void EventDispatcher::touchCancelled() {
    // admits() is asked even when no touch is active; the check of _touch guards the call to
    // getLocation().
    if (admits({InputEvent::Kind::TOUCH_CANCELLED, Vec2()}) && _touch) {
        finishTouch(Phase::CANCELLED, _touch->getLocation());
    }
}

void EventDispatcher::finishTouch(Phase phase, const Vec2& location) {
    cancelCoveredTouch();
    if (!_touch) {
        return;
    }
    RefPtr<Touch> touch = _touch;
    if (phase != Phase::CANCELLED) {
        touch->moveTo(location);
    }
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimants = _claimants;
    if (phase != Phase::MOVED) {
        _touch.reset();
        _claimants.clear();
    }
    deliver(phase, claimants, touch.get());
}

void EventDispatcher::cancelCoveredTouch() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!_touch || _claimants.empty() || _registrationsSeenByTouch == _registrations || scene == nullptr) {
        return;
    }
    const unsigned seen = _registrationsSeenByTouch;
    _registrationsSeenByTouch = _registrations;
    std::unordered_map<const Node*, size_t> order;
    numberInDrawOrder(scene, order);
    // The front-most newcomer that would take a touch for itself.
    bool covered = false;
    size_t front = 0;
    for (const auto& listener : _listeners) {
        const Node* node = listener->_node;
        if (!listener->_registered || listener->_registration <= seen || !listener->_enabled ||
            listener->_type != EventListener::Type::TOUCH_ONE_BY_ONE ||
            !static_cast<const EventListenerTouchOneByOne*>(listener.get())->isSwallowTouches() ||
            order.count(node) == 0 || !node->isRunning() || !node->isVisibleAlongAncestors()) {
            continue;
        }
        front = covered ? std::max(front, order.at(node)) : order.at(node);
        covered = true;
    }
    if (!covered) {
        return;
    }
    std::vector<RefPtr<EventListenerTouchOneByOne>> behind;
    const auto isBehind = [&](const RefPtr<EventListenerTouchOneByOne>& claimant) {
        const auto place = order.find(claimant->_node);
        return place != order.end() && place->second < front;
    };
    std::copy_if(_claimants.begin(), _claimants.end(), std::back_inserter(behind), isBehind);
    _claimants.erase(std::remove_if(_claimants.begin(), _claimants.end(), isBehind), _claimants.end());
    deliver(Phase::CANCELLED, behind, _touch.get());
}

void EventDispatcher::deliver(Phase phase, const std::vector<RefPtr<EventListenerTouchOneByOne>>& claimants,
                              Touch* touch) {
    if (claimants.empty()) {
        return;
    }
    RefPtr<Touch> keep(touch);
    ++_dispatching;
    Event event(Event::Type::TOUCH);
    for (const auto& listener : claimants) {
        // A claimant hears the rest of its touch while its node stays on the running scene.
        if (!listener->_registered || listener->_node == nullptr || !listener->_node->isRunning()) {
            continue;
        }
        RefPtr<Node> node(listener->_node);
        event.setCurrentTarget(node.get());
        const auto& handler = phase == Phase::MOVED   ? listener->onTouchMoved
                              : phase == Phase::ENDED ? listener->onTouchEnded
                                                      : listener->onTouchCancelled;
        if (handler) {
            handler(touch, &event);
        }
        if (event.isStopped() || listener->isSwallowTouches()) {
            break;
        }
    }
    --_dispatching;
    compact();
}

void EventDispatcher::keyPressed(KeyCode key) {
    if (admits({InputEvent::Kind::KEY_PRESSED, Vec2(), key})) {
        dispatchKey(key, true);
    }
}

void EventDispatcher::keyReleased(KeyCode key) {
    if (admits({InputEvent::Kind::KEY_RELEASED, Vec2(), key})) {
        dispatchKey(key, false);
    }
}

// Goes through the same public methods as direct input, so admits() is consulted here too.
void EventDispatcher::dispatch(const InputEvent& input) {
    switch (input.kind) {
        case InputEvent::Kind::TOUCH_BEGAN:
            touchBegan(input.location);
            break;
        case InputEvent::Kind::TOUCH_MOVED:
            touchMoved(input.location);
            break;
        case InputEvent::Kind::TOUCH_ENDED:
            touchEnded(input.location);
            break;
        case InputEvent::Kind::TOUCH_CANCELLED:
            touchCancelled();
            break;
        case InputEvent::Kind::KEY_PRESSED:
            keyPressed(input.key);
            break;
        case InputEvent::Kind::KEY_RELEASED:
            keyReleased(input.key);
            break;
    }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    ++_dispatching;
    Event event(Event::Type::KEYBOARD);
    for (const auto& entry : listenersInOrder(int(EventListener::Type::KEYBOARD), false)) {
        auto* listener = static_cast<EventListenerKeyboard*>(entry.get());
        // The reference points into the listener, which the share in the copied list keeps alive
        // even if the handler unregisters it.
        const auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (!listener->_registered || !handler || !listener->_node->isRunning()) {
            continue;
        }
        RefPtr<Node> node(listener->_node);
        event.setCurrentTarget(node.get());
        handler(key, &event);
        if (event.isStopped()) {
            break;
        }
    }
    --_dispatching;
    compact();
}

}  // namespace engine
