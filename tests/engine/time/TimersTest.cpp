#include "engine/time/Timers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/time/FrameClock.h"

namespace engine {
namespace {

// Runs timers on a fixed 60 Hz clock, as headless play does, and records what fired when.
class TimersTest : public ::testing::Test {
  protected:
    // Advances one frame and returns its number (1 for the first).
    int Frame() {
        clock_.Tick(1.0f / 60.0f);
        timers_.Advance(clock_.time());
        return static_cast<int>(clock_.frameCount());
    }
    std::function<void()> Log(std::string name) {
        return [this, name] { fired_.push_back(name); };
    }

    FrameClock clock_;
    Timers timers_;
    std::vector<std::string> fired_;
};

TEST_F(TimersTest, FiresOnTheFirstFrameAfterTheWait) {
    const struct {
        int createdAfterFrame;
        double wait;
        int firesOnFrame;
    } cases[] = {
        {0, 0.05, 3},  // not on frame 2, whose time is still short of the wait
        {0, 0.0, 1},   // never in the frame that made it
        {0, 1.0 / 60.0, 1},   {0, 0.017, 2}, {0, 0.5, 30},
        {10, 0.5, 40},        {10, 0.0, 11}, {0, -1.0, 1},  // a negative or NaN wait is no wait
        {0, std::nan(""), 1},
    };
    for (const auto& c : cases) {
        clock_.Reset();
        timers_.Advance(0.0);
        while (static_cast<int>(clock_.frameCount()) < c.createdAfterFrame)
            Frame();
        int firedOn = -1;
        const TimerHandle h =
            timers_.After(c.wait, [&] { firedOn = static_cast<int>(clock_.frameCount()); });
        EXPECT_TRUE(timers_.IsPending(h));
        while (firedOn < 0 && clock_.frameCount() < 100)
            Frame();
        EXPECT_EQ(firedOn, c.firesOnFrame)
            << "wait " << c.wait << " after frame " << c.createdAfterFrame;
        EXPECT_FALSE(timers_.IsPending(h));
    }
}

TEST_F(TimersTest, SameFrameTimersFireByDueTimeThenCreationOrder) {
    timers_.After(0.3, Log("c"));
    timers_.After(0.1, Log("a1"));
    timers_.After(0.2, Log("b"));
    timers_.After(0.1, Log("a2"));
    timers_.After(0.0, Log("now"));
    timers_.Advance(1.0);
    EXPECT_EQ(fired_, (std::vector<std::string>{"now", "a1", "a2", "b", "c"}));
    EXPECT_EQ(timers_.PendingCount(), 0u);
}

// A timer made by a callback waits for a later frame even with no wait, so a callback that
// re-arms itself cannot spin one Advance forever.
TEST_F(TimersTest, TimerCreatedInACallbackFiresOnALaterFrame) {
    std::vector<int> frames;
    std::function<void()> rearm = [&] {
        frames.push_back(static_cast<int>(clock_.frameCount()));
        if (frames.size() < 3)
            timers_.After(0.0, rearm);
    };
    timers_.After(0.0, rearm);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimersTest, CallbackStopsOthersDueInTheSameAdvance) {
    TimerHandle second, later;
    timers_.After(0.1, [&] {
        fired_.push_back("first");
        timers_.Stop(second);
        timers_.Stop(later);
    });
    second = timers_.After(0.1, Log("second"));
    later = timers_.After(5.0, Log("later"));
    timers_.After(0.2, [&] {
        fired_.push_back("owner");
        timers_.StopOwner(7);
    });
    timers_.After(0.3, Log("owned"), 7);
    timers_.After(0.3, Log("unowned"));
    timers_.Advance(1.0);
    timers_.Advance(10.0);
    EXPECT_EQ(fired_, (std::vector<std::string>{"first", "owner", "unowned"}));
}

TEST_F(TimersTest, StopOwnerStopsOnlyThatOwner) {
    const TimerHandle a = timers_.After(1.0, Log("a"), 1);
    const TimerHandle b = timers_.After(1.0, Log("b"), 2);
    const TimerHandle c = timers_.After(1.0, Log("c"), 1);
    const TimerHandle d = timers_.After(1.0, Log("d"));
    timers_.StopOwner(0);  // no owner is not an owner
    EXPECT_EQ(timers_.PendingCount(), 4u);
    timers_.StopOwner(1);
    EXPECT_FALSE(timers_.IsPending(a));
    EXPECT_FALSE(timers_.IsPending(c));
    EXPECT_TRUE(timers_.IsPending(b));
    EXPECT_TRUE(timers_.IsPending(d));
    timers_.Advance(2.0);
    EXPECT_EQ(fired_, (std::vector<std::string>{"b", "d"}));
}

TEST_F(TimersTest, StaleHandlesNeverReachALaterTimer) {
    EXPECT_FALSE(TimerHandle{}.valid());
    timers_.Stop(TimerHandle{});
    timers_.Stop(TimerHandle{12345, 1});

    const TimerHandle fired = timers_.After(0.0, Log("fired"));
    timers_.Advance(0.0);
    const TimerHandle stopped = timers_.After(1.0, Log("stopped"));
    timers_.Stop(stopped);
    timers_.Stop(stopped);
    // Both freed slots are reused; the old handles must not name the new timers.
    const TimerHandle x = timers_.After(1.0, Log("x"));
    const TimerHandle y = timers_.After(1.0, Log("y"));
    EXPECT_TRUE(x.index == fired.index || y.index == fired.index);
    for (const TimerHandle old : {fired, stopped}) {
        EXPECT_TRUE(old.valid());
        EXPECT_FALSE(timers_.IsPending(old));
        timers_.Stop(old);
    }
    EXPECT_NE(x, fired);
    EXPECT_NE(y, fired);
    timers_.Advance(1.0);
    EXPECT_EQ(fired_, (std::vector<std::string>{"fired", "x", "y"}));
}

TEST_F(TimersTest, ClearStopsEverythingAndKeepsTheClock) {
    const TimerHandle h = timers_.After(1.0, Log("a"), 3);
    timers_.After(2.0, Log("b"));
    timers_.Advance(0.5);
    timers_.Clear();
    EXPECT_EQ(timers_.PendingCount(), 0u);
    EXPECT_FALSE(timers_.IsPending(h));
    EXPECT_EQ(timers_.now(), 0.5);
    timers_.After(1.0, Log("c"));
    timers_.Advance(1.4);
    timers_.Advance(1.5);
    EXPECT_EQ(fired_, (std::vector<std::string>{"c"}));
}

// Firing hands the callback over by move: a callable that counts its copies shows none,
// and a pool that must grow while callbacks run keeps every timer intact.
TEST_F(TimersTest, FiringNeitherCopiesNorLosesCallbacks) {
    struct Counted {
        int* copies;
        int* calls;
        Counted(int* c, int* n) : copies(c), calls(n) {}
        Counted(const Counted& o) : copies(o.copies), calls(o.calls) { ++*copies; }
        Counted(Counted&&) = default;
        void operator()() const { ++*calls; }
    };
    int copies = 0;
    int calls = 0;
    Timers small(1);
    small.After(0.0, Counted(&copies, &calls));
    const int copiesAtCreation = copies;
    int grown = 0;
    small.After(0.0, [&] {
        for (int i = 0; i < 100; ++i)
            small.After(0.0, [&] { ++grown; });
    });
    small.Advance(1.0);
    EXPECT_EQ(copies, copiesAtCreation);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(grown, 0);
    small.Advance(1.0);
    EXPECT_EQ(grown, 100);
}

}  // namespace
}  // namespace engine
