#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "toolkit/RHDataChangeListener.h"

// A listener that remembers every change code it was told, and what the advertisement state held then.
class RecordingListener : public engine::Ref, public RHDataChangeListener {
public:
    struct Seen {
        int code;
        int rewardResult;
        int rewardTag;
        int order;  // position among all calls to any recording listener
    };

    static RecordingListener* make() { return new RecordingListener(); }
    void dataChangedHandle(int code) override;

    std::vector<Seen> seen;
    static int calls;

private:
    RecordingListener() = default;
};
