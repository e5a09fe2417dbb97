#pragma once

#include <vector>

#include "engine/base/Ref.h"

// Told by a data holder that its data changed; `code` names the holder (1 game data, 3 advertisement
// state, 4 level data). Implementers are also engine::Ref objects: the lists below hold shares of them.
class RHDataChangeListener {
public:
    virtual void dataChangedHandle(int code) = 0;

protected:
    RHDataChangeListener() = default;
    RHDataChangeListener(const RHDataChangeListener&) = default;
    RHDataChangeListener& operator=(const RHDataChangeListener&) = default;
    // Never deleted through this interface: the engine::Ref side owns the object's life.
    ~RHDataChangeListener() = default;
};

// The listener list every data holder keeps, in registration order; one share per entry.
class RHDataChangeListenerList {
public:
    RHDataChangeListenerList() = default;
    RHDataChangeListenerList(const RHDataChangeListenerList&) = delete;
    RHDataChangeListenerList& operator=(const RHDataChangeListenerList&) = delete;
    ~RHDataChangeListenerList();

    // Calls the listener once with `code` before it joins the list.
    void add(RHDataChangeListener* listener, int code);
    // Drops the first entry for this listener; nothing if it is absent.
    void remove(RHDataChangeListener* listener);
    // Calls every listener in list order. Listeners may add or remove listeners from inside the call:
    // the round goes over the list as it was when it began, and each of those stays alive until it is over.
    void notify(int code) const;

    size_t size() const { return _entries.size(); }

private:
    struct Entry {
        RHDataChangeListener* listener;
        engine::RefPtr<engine::Ref> share;
    };
    std::vector<Entry> _entries;
};
