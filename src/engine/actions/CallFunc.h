/*
 * Lets a plain function take a place among timed actions, as a step of no length in a sequence.
 */
#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

// Calls a function once.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void execute() override;

private:
    explicit CallFunc(std::function<void()> function) : _function(std::move(function)) {}

    std::function<void()> _function;
};

}  // namespace engine
