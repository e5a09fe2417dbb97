/*
 * Keeps listeners in the order they were added and calls them when a holder's data changes. Each
 * entry pairs the raw pointer used for the call with a counted share of the same object, so a
 * listed listener stays alive until its entry goes.
 */
#include "toolkit/RHDataChangeListener.h"

#include <algorithm>

RHDataChangeListenerList::~RHDataChangeListenerList() = default;

void RHDataChangeListenerList::add(RHDataChangeListener* listener, int code) {
    if (!listener) {
        return;
    }
    // Hold the share across the first call so a listener that drops its last other share survives it.
    engine::RefPtr<engine::Ref> share(dynamic_cast<engine::Ref*>(listener));
    // No entry exists yet for this registration, so a new listener that removes itself inside this
    // call finds nothing and is still added afterwards.
    listener->dataChangedHandle(code);
    _entries.push_back(Entry{listener, std::move(share)});
}

void RHDataChangeListenerList::remove(RHDataChangeListener* listener) {
    auto found = std::find_if(_entries.begin(), _entries.end(),
                              [listener](const Entry& entry) { return entry.listener == listener; });
    if (found != _entries.end()) {
        _entries.erase(found);
    }
}

void RHDataChangeListenerList::notify(int code) const {
    const std::vector<Entry> round = _entries;
    for (const Entry& entry : round) {
        entry.listener->dataChangedHandle(code);
    }
}
