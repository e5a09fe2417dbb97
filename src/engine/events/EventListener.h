#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// A set of handlers tied to a node; it hears events only while its node is on the running scene.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD };

    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    Node* getNode() const { return _node; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;

    Type _type;
    bool _enabled = true;
    bool _registered = false;
    unsigned _registration = 0;  // its place in the order of registration
    Node* _node = nullptr;
};

}  // namespace engine
