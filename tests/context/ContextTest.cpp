/*
 * Checks that a test context wires its settings, notifications, queue and clock together, and that
 * two contexts share no state. A setting changed through the typed accessors must show up both in
 * the store and at its subscriber.
 */
#include "context/Context.h"

#include <gtest/gtest.h>

#include <any>

namespace quintrel {
namespace {

using namespace std::chrono_literals;

TEST(TestContext, PiecesShareOneDomainCentreAndVirtualTime) {
  TestContext context({{"physicalKeycode", std::int64_t{0}}, {"hyperFlags", std::int64_t{0x1C0000}}});
  EXPECT_EQ(context.defaults().physicalKeycode().value(), 57);  // zero reads as Caps Lock
  EXPECT_EQ(context.defaults().hyperFlags().value(), 0x1C0000);

  std::any posted;
  auto subscription = context.defaults().quickPressTimeout().onChange(
      [&](const Notification& n) { posted = n.object; });
  context.defaults().quickPressTimeout().set(0.5f);
  EXPECT_TRUE(posted.has_value());
  ASSERT_TRUE(context.memoryStore().value("quickPressTimeout").has_value());
  // The get throws unless the stored alternative is float, so this checks the type as well as the
  // value.
  EXPECT_EQ(std::get<float>(*context.memoryStore().value("quickPressTimeout")), 0.5f);

  bool ran = false;
  context.mainQueue().asyncAfter(0.4s, [&] { ran = true; });
  context.advance(0.3s);
  EXPECT_FALSE(ran);
  context.advance(0.1s);
  EXPECT_TRUE(ran);
  EXPECT_EQ(context.clock().uptimeMilliseconds(), 400u);
}

TEST(TestContext, EachContextStartsFresh) {
  TestContext first;
  first.keyState().hyperActive.store(true);
  first.defaults().hyperFlags().set(5);
  // Created while the first is still alive, so state held globally would show up here.
  TestContext second;
  EXPECT_FALSE(second.keyState().hyperActive.load());
  EXPECT_EQ(second.defaults().hyperFlags().value(), 0);
}

}  // namespace
}  // namespace quintrel
