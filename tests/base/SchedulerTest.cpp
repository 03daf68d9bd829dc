/*
 * Covers the work queues in both forms: manual ones, where virtual time moves only when a test
 * advances it, and threaded ones that run on real threads. The manual tests can therefore compare
 * exact times and counts. The threaded ones wait on promises, sync calls or a barrier before they
 * read results, and use long timeouts only as upper bounds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/QueueBarrier.h"
#include "base/Runtime.h"

namespace quintrel {
namespace {

using namespace std::chrono_literals;

TEST(ManualScheduler, AdvanceRunsExactlyWhatFallsDueInOrderAtItsTime) {
  ManualRuntime runtime;
  auto& main = runtime.mainQueue();
  std::vector<std::string> log;
  auto stamp = [&](std::string what) {
    // The label is copied because the closure outlives this call; the clock is read when the work
    // runs, not when it is queued.
    return [&log, &runtime, what] {
      log.push_back(what + "@" + std::to_string(runtime.clock().uptimeMilliseconds()));
    };
  };
  main.asyncAfter(0.3s, stamp("late"));
  main.asyncAfter(100ms, stamp("early"));
  main.async(stamp("now"));
  auto cancelled = main.asyncAfter(200ms, stamp("cancelled"));
  cancelled->cancel();

  // Work due exactly at the new time is included, and each item sees its own due time: "now" was
  // queued last yet runs first, at 0.
  runtime.advance(0.1s);
  EXPECT_EQ(log, (std::vector<std::string>{"now@0", "early@100"}));
  runtime.advance(0.2s);
  EXPECT_EQ(log, (std::vector<std::string>{"now@0", "early@100", "late@300"}));
  EXPECT_EQ(runtime.clock().uptimeMilliseconds(), 300u);
  EXPECT_EQ(runtime.scheduler().pendingCount(), 0u);
}

TEST(ManualScheduler, WorkScheduledByWorkRunsWhenItsTimeComes) {
  ManualRuntime runtime;
  auto& main = runtime.mainQueue();
  int ticks = 0;
  std::function<void()> tick = [&] {
    // The closure refers to itself by reference, so the variable must outlive all its scheduled
    // runs.
    if (++ticks < 5) main.asyncAfter(1s, tick);
  };
  main.async(tick);
  runtime.runUntilIdle();
  EXPECT_EQ(ticks, 1);
  runtime.advance(2.5s);
  // Runs fall at 0, 1 and 2 seconds, giving 3 by 2.5. The next advance adds those at 3 and 4, and
  // the fifth run schedules nothing more.
  EXPECT_EQ(ticks, 3);
  runtime.advance(10s);
  EXPECT_EQ(ticks, 5);
  EXPECT_TRUE(main.isCurrent());
}

// A reused item runs once per posting, in order with the work queued around it.
TEST(Scheduler, APostedItemRunsInTurnEachTimeItIsPosted) {
  auto check = [](Scheduler& queue, const std::function<void()>& drain) {
    std::vector<std::string> log;
    std::mutex mutex;
    auto note = [&](std::string what) {
      // With the threaded queue, notes are written on the worker thread while the log belongs to
      // the caller.
      std::lock_guard lock(mutex);
      log.push_back(std::move(what));
    };
    auto item = std::make_shared<WorkItem>([&] { note("item"); });
    queue.async([&] { note("a"); });
    queue.post(item);
    queue.async([&] { note("b"); });
    drain();
    queue.post(item);
    queue.async([&] { note("c"); });
    drain();
    std::lock_guard lock(mutex);
    return log;
  };
  const std::vector<std::string> expected{"a", "item", "b", "item", "c"};

  ManualRuntime manual;
  EXPECT_EQ(check(manual.mainQueue(), [&] { manual.runUntilIdle(); }), expected);
  auto manualSerial = manual.makeSerialQueue("serial");
  EXPECT_EQ(check(*manualSerial, [&] { manual.runUntilIdle(); }), expected);

  ThreadQueue serial("serial", 1);
  // With a single worker, an empty sync returns only after everything queued earlier has run, so
  // it serves as the drain.
  EXPECT_EQ(check(serial, [&] { serial.sync([] {}); }), expected);
}

// A barrier passes once the queue ran what was queued before it; after a wait that timed out,
// the next wait still waits for the work queued since, not only for the stale task.
TEST(QueueBarrier, PassesOnceEarlierWorkRanEvenAfterAWaitTimedOut) {
  ThreadQueue queue("queue", 1);
  QueueBarrier barrier(queue);
  std::atomic<int> ran{0};
  queue.async([&] { ++ran; });
  EXPECT_TRUE(barrier.pass(5s));
  EXPECT_EQ(ran.load(), 1);

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  queue.async([released] { released.wait(); });
  // The timed-out wait leaves its own task in the queue, behind the blocked one.
  EXPECT_FALSE(barrier.pass(50ms));  // the queue is held up
  queue.async([&] {
    // The delay widens the gap between the stale task and the increment; a barrier satisfied by
    // the stale task would return while the count is still 1.
    std::this_thread::sleep_for(20ms);
    ++ran;
  });
  release.set_value();
  EXPECT_TRUE(barrier.pass(5s));
  EXPECT_EQ(ran.load(), 2);
}

TEST(ManualClock, DatesCountFromTheReferenceDate) {
  ManualClock clock(Date::fromUnixSeconds(Date::kUnixOffset + 10));
  EXPECT_DOUBLE_EQ(clock.now().secondsSinceReferenceDate, 10.0);
  clock.advance(1.5s);
  EXPECT_DOUBLE_EQ(clock.now().secondsSinceReferenceDate, 11.5);
  // Uptime starts at zero whatever the starting date, so it shows only the 1.5 seconds advanced.
  EXPECT_EQ(clock.uptimeMilliseconds(), 1500u);
}

TEST(ThreadQueue, SerialQueueKeepsOrderAndKnowsItsThread) {
  ThreadedRuntime runtime;
  auto queue = runtime.makeSerialQueue("test.serial");
  std::vector<int> order;
  std::promise<bool> wasCurrent;
  for (int i = 0; i < 100; ++i) queue->async([&order, i] { order.push_back(i); });
  queue->async([&] { wasCurrent.set_value(queue->isCurrent()); });
  EXPECT_TRUE(wasCurrent.get_future().get());
  EXPECT_FALSE(queue->isCurrent());
  // Once the queue is destroyed nothing else touches the vector, so it can be read without a lock.
  queue.reset();  // drains what is due
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(ThreadQueue, CancelledDelayedWorkNeverRunsAndSyncWaits) {
  ThreadedRuntime runtime;
  auto queue = runtime.makeSerialQueue("test.delayed");
  std::atomic<int> ran{0};
  std::promise<void> later;
  auto item = queue->asyncAfter(1ms, [&] { ran += 100; });
  item->cancel();
  queue->asyncAfter(5ms, [&] {
    ran += 1;
    later.set_value();
  });
  later.get_future().wait();  // due order: the cancelled item's time has passed by now
  queue->sync([&] { ran += 10; });
  // Each piece of work adds a different amount, so the sum shows which ran: 1 + 10 without the
  // cancelled 100.
  EXPECT_EQ(ran.load(), 11);
}

TEST(ThreadedRuntime, MainLoopRunsPostedWorkFromOtherThreadsUntilQuit) {
  ThreadedRuntime runtime;
  int sum = 0;
  int done = 0;
  for (int i = 1; i <= 10; ++i) {
    runtime.globalQueue().async([&, i] {
      // The additions all run on the thread inside the main loop, so plain integers suffice. The
      // tenth one ends the loop, after 1 + 2 + ... + 10 = 55.
      runtime.mainQueue().sync([&] {
        sum += i;
        if (++done == 10) runtime.quitMainLoop();
      });
    });
  }
  runtime.runMainLoop();
  EXPECT_EQ(sum, 55);
}

}  // namespace
}  // namespace quintrel
