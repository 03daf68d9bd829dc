/*
 * Checks a cache whose entries live for a fixed number of milliseconds, and the window list that
 * is cached with it. Expiry and removal are separate: a lookup refuses an expired entry at once,
 * while writes sweep such entries out at most every ten seconds. A manual clock makes both limits
 * exact.
 */
#include "accessibility/TimeoutCache.h"

#include <gtest/gtest.h>

#include "accessibility/AccessibilityWorld.h"
#include "accessibility/WindowUtil.h"
#include "base/ManualClock.h"

namespace quintrel {
namespace {

using namespace std::chrono_literals;

TEST(TimeoutCache, AnswersAnEntryUntilItsLifetimeEnds) {
  struct Case {
    Duration age;
    bool hit;
  };
  // The limit is inclusive: an entry is still answered at 100 ms and refused at 101.
  for (const Case& c : {Case{0ms, true}, Case{99ms, true}, Case{100ms, true}, Case{101ms, false},
                        Case{20s, false}}) {
    ManualClock clock;
    TimeoutCache<int, std::string> cache(clock, 100);
    cache.set("value", 1);
    clock.advance(c.age);
    EXPECT_EQ(cache.lookup(1).has_value(), c.hit) << c.age.count();
  }
}

TEST(TimeoutCache, ExpiredEntryIsNeverAnsweredEvenBeforeASweep) {
  ManualClock clock;
  clock.advance(1ms);
  TimeoutCache<int, std::string> cache(clock, 100);
  cache.set("first", 1);  // the first write sweeps and blocks sweeps for 10 s
  cache.set("second", 2);
  // One second outlives the 100 ms entries but falls well short of the next sweep.
  clock.advance(1s);
  cache.set("third", 3);  // no sweep yet: the expired entries stay in the list
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_FALSE(cache.lookup(1));
  EXPECT_FALSE(cache.lookup(2));
  EXPECT_EQ(cache.lookup(3), "third");
}

TEST(TimeoutCache, SweepsExpiredEntriesAtMostEveryTenSecondsAndOnlyOnWrites) {
  ManualClock clock;
  clock.advance(1ms);
  TimeoutCache<int, int> cache(clock, 100);
  cache.set(1, 1);
  // The first write starts the ten seconds even though it finds nothing to remove.
  EXPECT_EQ(cache.purgeRestrictionExpirationTimestamp(), clock.uptimeMilliseconds() + 10'000);
  cache.set(2, 2);
  clock.advance(10s);
  cache.set(3, 3);  // exactly at the restriction: not yet
  EXPECT_EQ(cache.size(), 3u);
  clock.advance(1ms);
  cache.lookup(1);  // reads never sweep
  EXPECT_EQ(cache.size(), 3u);
  cache.set(4, 4);  // sweeps 1 and 2, stops at 3, which was written later
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.lookup(4), 4);
}

TEST(TimeoutCache, SweepStopsAtTheFirstLiveEntry) {
  ManualClock clock;
  clock.advance(1ms);
  TimeoutCache<int, int> cache(clock, 100);
  cache.set(1, 1);
  clock.advance(9'950ms);
  cache.set(2, 2);
  cache.set(3, 3);
  // 9950 + 60 puts this 10010 ms after the first write, 10 ms past the restriction; entries 2 and
  // 3 are 60 ms old.
  clock.advance(60ms);  // 1 has expired, 2 and 3 live; the restriction has passed
  cache.set(4, 4);
  // Entries 2, 3 and 4 remain.
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.lookup(2), 2);
}

TEST(TimeoutCache, SetWithoutValueOnlyForgetsTheKey) {
  ManualClock clock;
  TimeoutCache<int, int> cache(clock, 100);
  cache.set(1, 7);
  // The value comes first and the key second: this drops key 7 and stores nothing in its place.
  cache.set(std::nullopt, 7);
  EXPECT_FALSE(cache.lookup(7));
  EXPECT_EQ(cache.size(), 0u);
}

TEST(WindowUtil, CachesEachRequestFor100Milliseconds) {
  test::AccessibilityWorld world;
  world.windowServer.setWindows({test::window(1, 10, Rect(0, 0, 100, 100)),
                                 test::window(2, 11, Rect(0, 0, 200, 200))});
  WindowUtil& util = world.services.windowUtil();

  auto all = util.windowList();
  ASSERT_EQ(all.size(), 2u);
  // Emptying the server shows whether the next answer is cached: it still lists both windows, and
  // the query count stays at 1.
  world.windowServer.setWindows({});
  EXPECT_EQ(util.windowList(), all);
  EXPECT_EQ(world.windowServer.onScreenQueries(), 1);

  // A request by ids is cached apart from the full list and goes through a different server query,
  // so it already sees the emptied server.
  EXPECT_TRUE(util.windowList(std::vector<std::uint32_t>{1}).empty());  // other ids: asked anew
  EXPECT_EQ(world.windowServer.describeQueries(), 1);

  world.runtime.advance(101ms);
  EXPECT_TRUE(util.windowList().empty());
  EXPECT_EQ(world.windowServer.onScreenQueries(), 2);
}

TEST(WindowUtil, SkipsEntriesWithoutReadableBoundsAndKeepsServerOrder) {
  test::AccessibilityWorld world;
  WindowDescription noBounds = test::window(2, 10, Rect(0, 0, 1, 1));
  noBounds.bounds.reset();
  world.windowServer.setWindows({test::window(3, 10, Rect(0, 0, 5, 5), 25), noBounds,
                                 test::window(1, 11, Rect(1, 2, 3, 4))});
  // Asked for 1, 2, 3, the list answers 3 and 1: the order of the ids does not matter, and window
  // 2 has no bounds.
  auto list = world.services.windowUtil().windowList(std::vector<std::uint32_t>{1, 2, 3});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (WindowInfo{3, 25, Rect(0, 0, 5, 5), 10}));
  EXPECT_EQ(list[1], (WindowInfo{1, 0, Rect(1, 2, 3, 4), 11}));
}

}  // namespace
}  // namespace quintrel
