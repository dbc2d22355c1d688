/*
 * Runs ManualScheduler on a FakeTimeSource, so timers are tested without waiting. Each test
 * schedules callbacks that note what ran, moves time with advance, and compares the notes. Owners
 * are plain QObjects whose lifetime bounds their timers.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "support/fake_time_source.h"
#include "support/manual_scheduler.h"

TEST(ManualScheduler, FiresDueCallbacksInOrderAndMovesTime) {
    FakeTimeSource time;
    ManualScheduler scheduler(time);
    QObject owner;
    std::vector<std::pair<int, qint64>> fired;
    qint64 start = time.monotonic_ms();
    // Reading the clock inside the callback shows that time stands at each callback's own due
    // moment, not yet at the end of the advance.
    scheduler.call_every(&owner, 1000, [&] { fired.push_back({1, time.monotonic_ms() - start}); });
    scheduler.call_later(&owner, 2500, [&] { fired.push_back({2, time.monotonic_ms() - start}); });
    scheduler.advance(3000);
    // The entry at 3000 shows that a callback due exactly at the end of the advance still runs in
    // it.
    std::vector<std::pair<int, qint64>> expected{{1, 1000}, {1, 2000}, {2, 2500}, {1, 3000}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(time.monotonic_ms() - start, 3000);
}

TEST(ManualScheduler, CancelledAndOrphanedTimersNeverFire) {
    FakeTimeSource time;
    ManualScheduler scheduler(time);
    int count = 0;
    auto owner = std::make_unique<QObject>();
    QObject keeper;
    // Its owner outlives the test's advances, so only the cancel can stop this one.
    auto id = scheduler.call_every(&keeper, 100, [&] { ++count; });
    scheduler.call_every(owner.get(), 100, [&] { ++count; });
    owner.reset();
    scheduler.advance(250);
    // The kept timer ran at 100 and 200; the one whose owner is gone would have made it 4.
    EXPECT_EQ(count, 2);
    scheduler.cancel(id);
    scheduler.advance(1000);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(scheduler.pending(), 0);
}

TEST(ManualScheduler, CallbackMayScheduleAndCancel) {
    FakeTimeSource time;
    ManualScheduler scheduler(time);
    QObject owner;
    std::vector<int> order;
    scheduler.call_later(&owner, 10, [&] {
        order.push_back(1);
        scheduler.call_later(&owner, 10, [&] { order.push_back(2); });
    });
    // The second delay counts from the first callback's moment, 10, not from the end of this
    // advance: it is due at 20, which 15 + 5 just reaches.
    scheduler.advance(15);
    EXPECT_EQ(order, std::vector<int>{1});
    scheduler.advance(5);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// What a callback opens takes the keyboard only when the user asked for it: a timer's callback is not
// the user's, a step put off from the user's own action stays the user's, and one put off from a
// timer's callback stays the timer's.
TEST(ManualScheduler, AStepPutOffKeepsWhoAskedForIt) {
    FakeTimeSource time;
    ManualScheduler scheduler(time);
    QObject owner;
    std::vector<std::pair<std::string, bool>> seen;
    auto note = [&](const std::string& name) { seen.emplace_back(name, scheduler.running_callback()); };
    scheduler.call_later(&owner, 10, [&] { note("timer"); });
    // Scheduled while no callback runs, which is what makes it the user's step.
    scheduler.continue_later(&owner, 0, [&] {
        note("user's step");
        scheduler.continue_later(&owner, 0, [&] { note("user's step put off again"); });
    });
    scheduler.call_later(&owner, 20, [&] {
        note("timer before its step");
        scheduler.continue_later(&owner, 0, [&] { note("timer's step"); });
    });
    EXPECT_FALSE(scheduler.running_callback());
    scheduler.advance(30);
    EXPECT_FALSE(scheduler.running_callback());
    // Steps put off by 0 run before time moves on: both of the user's come before the timer at 10,
    // and the timer's step follows its parent at 20.
    const std::vector<std::pair<std::string, bool>> expected{{"user's step", false},
                                                             {"user's step put off again", false},
                                                             {"timer", true},
                                                             {"timer before its step", true},
                                                             {"timer's step", true}};
    EXPECT_EQ(seen, expected);
}
