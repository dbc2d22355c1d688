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
    scheduler.call_every(&owner, 1000, [&] { fired.push_back({1, time.monotonic_ms() - start}); });
    scheduler.call_later(&owner, 2500, [&] { fired.push_back({2, time.monotonic_ms() - start}); });
    scheduler.advance(3000);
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
    auto id = scheduler.call_every(&keeper, 100, [&] { ++count; });
    scheduler.call_every(owner.get(), 100, [&] { ++count; });
    owner.reset();
    scheduler.advance(250);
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
    scheduler.advance(15);
    EXPECT_EQ(order, std::vector<int>{1});
    scheduler.advance(5);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
