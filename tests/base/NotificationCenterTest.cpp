/*
 * Exercises in-process notifications: handlers subscribe under a name, and a post reaches them
 * before it returns, which is why the tests can check results on the next line. A subscription
 * lives as long as its token, so tokens are kept in variables even where nothing reads them.
 */
#include "base/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quintrel {
namespace {

TEST(NotificationCenter, DeliversByNameWithOptionalPayloadInSubscriptionOrder) {
  NotificationCenter center;
  std::vector<std::string> seen;
  auto a = center.subscribe("keyEvent", [&](const Notification& n) {
    // The payload is a std::any, and casting an empty one throws, hence the check first.
    seen.push_back("a:" + (n.object.has_value() ? std::to_string(std::any_cast<int>(n.object))
                                                : std::string("none")));
  });
  auto b = center.subscribe("keyEvent", [&](const Notification&) { seen.push_back("b"); });
  auto other = center.subscribe("presetsUpdated", [&](const Notification&) { seen.push_back("x"); });

  center.post("keyEvent", 7);
  center.post("keyEvent");
  EXPECT_EQ(seen, (std::vector<std::string>{"a:7", "b", "a:none", "b"}));
}

TEST(NotificationCenter, SubscriptionEndsWithItsTokenAndMayOutliveTheCentre) {
  int count = 0;
  NotificationCenter::Subscription survivor;
  {
    NotificationCenter center;
    {
      auto scoped = center.subscribe("n", [&](const Notification&) { ++count; });
      center.post("n");
    }
    center.post("n");
    EXPECT_EQ(count, 1);

    survivor = center.subscribe("n", [&](const Notification&) { ++count; });
    // Moving the token hands the subscription over without ending it, so the next post raises the
    // count from 1 to 2.
    auto moved = std::move(survivor);
    center.post("n");
    EXPECT_EQ(count, 2);
    survivor = std::move(moved);
  }
  EXPECT_FALSE(survivor.active());  // the centre is gone; destroying the token is harmless
}

TEST(NotificationCenter, HandlerMayCancelAnotherDuringDelivery) {
  NotificationCenter center;
  int second = 0;
  NotificationCenter::Subscription b;
  // This handler subscribed first and so runs first; its cancel must take effect within the post
  // already under way.
  auto a = center.subscribe("n", [&](const Notification&) { b.cancel(); });
  b = center.subscribe("n", [&](const Notification&) { ++second; });
  center.post("n");
  EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace quintrel
