// engine/services/delay_queue_test.cpp
// The event queue under the stand-in services: which frame a callback runs in, in what
// order, and what a throwing callback does to the others.
#include "engine/services/delay_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// The second queue's hook runs later in the same frame, when the entry made by the first queue's
// callback is already due by time. The frame number stored with the entry is what holds it back to
// the next frame.
TEST(DelayQueue, ZeroDelayMeansTheNextFrameEvenFromAnotherQueuesCallback) {
    World world;
    DelayQueue first(world), second(world);   // first's hook runs before second's
    Journal j;
    first.after(0, [&] {
        j.push_back("first");
        second.after(0, [&] { j.push_back("second"); });
    });
    EXPECT_TRUE(j.empty());
    world.frame(1.0 / 60);
    EXPECT_EQ(j, Journal{"first"});
    world.frame(1.0 / 60);
    EXPECT_EQ(j, (Journal{"first", "second"}));
}

TEST(DelayQueue, CallbacksDueTogetherRunByDueTimeThenQueueOrder) {
    World world;
    DelayQueue queue(world);
    Journal j;
    queue.after(0.3, [&] { j.push_back("a 0.3"); });
    queue.after(0.1, [&] { j.push_back("b 0.1"); });
    queue.after(0.1, [&] { j.push_back("c 0.1"); });
    queue.after(0.5, [&] { j.push_back("d 0.5"); });
    // Relies on kMaxFrameTime being at least 0.3 s and below 0.5 s: one such frame makes three
    // entries due together, and a second one reaches the last.
    world.frame(World::kMaxFrameTime);
    EXPECT_EQ(j, (Journal{"b 0.1", "c 0.1", "a 0.3"}));
    EXPECT_EQ(queue.pending(), 1u);
    world.frame(World::kMaxFrameTime);
    EXPECT_EQ(j.back(), "d 0.5");
}

TEST(DelayQueue, ThrowingCallbackIsLoggedAndTheOthersStillRun) {
    World world;
    DelayQueue queue(world);
    LogCapture log;
    int ran = 0;
    // Queued first with the same due time, so it runs first; ran reaches 1 only if the exception
    // is caught for this callback alone.
    queue.after(0, [] { throw std::runtime_error("listener broke"); });
    queue.after(0, [&] { ++ran; });
    world.frame(1.0 / 60);
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("listener broke"), std::string::npos);
}

TEST(DelayQueue, PendingCallbacksGoUnrunWithTheQueue) {
    World world;
    int ran = 0;
    {
        DelayQueue queue(world);
        queue.after(0, [&] { ++ran; });
    }
    // The queue's destructor has removed its hook, so this frame has nothing to call; a hook left
    // behind would run on a dead queue.
    world.frame(1.0 / 60);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace engine
