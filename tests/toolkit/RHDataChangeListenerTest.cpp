/*
 * Checks the listener list's two duties: calling its entries in order, and holding a share of each
 * one for as long as it is registered. Recorders write each call as name:code into a vector of the
 * fixture, so one comparison covers who was called, with what and in which order. Ownership is
 * read from reference counts and from the number of live objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/RHDataChangeListener.h"

namespace {

class Recorder : public engine::Ref, public RHDataChangeListener {
public:
    Recorder(std::string name, std::vector<std::string>* calls) : _name(std::move(name)), _calls(calls) {}
    void dataChangedHandle(int code) override {
        // Written before onCall runs, so the call is on record even if the callback takes this
        // listener off the list.
        _calls->push_back(_name + ":" + std::to_string(code));
        if (onCall) {
            onCall();
        }
    }
    std::function<void()> onCall;

private:
    std::string _name;
    std::vector<std::string>* _calls;
};

struct ListenerListTest : ::testing::Test {
    std::vector<std::string> calls;
    engine::RefPtr<Recorder> make(const std::string& name) {
        // The count goes from 1 at new to 2 with the RefPtr and back to 1, so whatever a test sees
        // above 1 belongs to the list.
        engine::RefPtr<Recorder> recorder(new Recorder(name, &calls));
        recorder->release();  // the RefPtr keeps the only share
        return recorder;
    }
};

TEST_F(ListenerListTest, AddCallsOnceAtOnceAndHoldsAShare) {
    RHDataChangeListenerList list;
    auto a = make("a");
    // The code given to add() is passed straight to the listener, before any notify().
    list.add(a.get(), 4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:4"}));
    EXPECT_EQ(a->getReferenceCount(), 2u);
    list.remove(a.get());
    EXPECT_EQ(a->getReferenceCount(), 1u);
    list.notify(4);
    // Still one entry, the call from add(): a removed listener hears nothing.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ListenerListTest, NotifiesInRegistrationOrderAndRemovesFirstEntryOnly) {
    RHDataChangeListenerList list;
    auto a = make("a");
    auto b = make("b");
    auto c = make("c");
    list.add(a.get(), 1);
    list.add(b.get(), 1);
    list.add(c.get(), 1);
    // Duplicates are kept: a now has two entries and is called twice in a round.
    list.add(a.get(), 1);
    // Each add() has already made a call, so the record is emptied before the round under test.
    calls.clear();

    list.notify(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:3", "b:3", "c:3", "a:3"}));
    // One share of the test's own and one for each of the two entries.
    EXPECT_EQ(a->getReferenceCount(), 3u);

    calls.clear();
    list.remove(b.get());
    // From a, c, a the first entry goes, which leaves c before a; removing the last one would
    // leave a before c.
    list.remove(a.get());
    list.notify(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:3", "a:3"}));
    EXPECT_EQ(a->getReferenceCount(), 2u);
    EXPECT_EQ(b->getReferenceCount(), 1u);

    auto stranger = make("x");
    // Removing a listener that was never added must change neither the list nor the listener's
    // count.
    list.remove(stranger.get());
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(stranger->getReferenceCount(), 1u);
}

TEST_F(ListenerListTest, ListenerRemovingItselfDuringARoundStaysAliveAndOthersStillRun) {
    RHDataChangeListenerList list;
    const size_t before = engine::Ref::getLiveCount();
    auto* self = new Recorder("self", &calls);
    list.add(self, 1);
    self->release();  // only the list holds it now
    auto b = make("b");
    list.add(b.get(), 1);
    // Set only after add(), which calls the listener at once and would otherwise have it remove
    // itself before the round. During notify() this drops the list's share, the last one, while
    // the callback is still running, so the round itself must keep the object alive.
    self->onCall = [&] { list.remove(self); };
    calls.clear();

    list.notify(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"self:1", "b:1"}));
    EXPECT_EQ(list.size(), 1u);
    b.reset();
    // The recorder self is gone after the round, so b is the one object more than at the start.
    EXPECT_EQ(engine::Ref::getLiveCount(), before + 1);  // b lives on in the list
}

TEST_F(ListenerListTest, EntriesAreReleasedWithTheList) {
    const size_t before = engine::Ref::getLiveCount();
    {
        // The inner block ends the list's life before the last count is taken.
        RHDataChangeListenerList list;
        auto* a = new Recorder("a", &calls);
        list.add(a, 1);
        a->release();
        EXPECT_EQ(engine::Ref::getLiveCount(), before + 1);
    }
    EXPECT_EQ(engine::Ref::getLiveCount(), before);
}

}  // namespace
