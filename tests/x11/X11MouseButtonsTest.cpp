/*
 * Checks the two button mappings in opposite directions: posted mouse events to X button actions,
 * and raw X buttons to pointer events. Both are plain functions called with values, so no X server
 * is needed.
 */
#include "backends/x11/X11MouseButtons.h"

#include <gtest/gtest.h>

namespace quintrel {
namespace {

TEST(X11MouseButtonsTest, PostedEventsMapToXButtonsAndRawButtonsToPointerEvents) {
  struct Post {
    EventType type;
    std::uint32_t button;
    std::optional<X11ButtonAction> action;
  };
  // Posted buttons 0, 1 and 2 become X buttons 1, 3 and 2, since X counts the middle one second.
  // Moves and drags give button 0 with no press, while keys and scrolling give no action at all.
  const Post posts[] = {
      {EventType::leftMouseDown, 0, X11ButtonAction{1, true}},
      {EventType::leftMouseUp, 0, X11ButtonAction{1, false}},
      {EventType::rightMouseDown, 1, X11ButtonAction{3, true}},
      {EventType::rightMouseUp, 1, X11ButtonAction{3, false}},
      {EventType::otherMouseDown, 2, X11ButtonAction{2, true}},  // middle
      {EventType::otherMouseUp, 3, X11ButtonAction{8, false}},   // "back": past the wheel's 4 to 7
      {EventType::mouseMoved, 0, X11ButtonAction{0, false}},
      {EventType::leftMouseDragged, 0, X11ButtonAction{0, false}},
      {EventType::keyDown, 0, std::nullopt},
      {EventType::scrollWheel, 0, std::nullopt},
  };
  for (const Post& p : posts) {
    EXPECT_EQ(xButtonAction(p.type, p.button), p.action) << static_cast<int>(p.type) << "/" << p.button;
  }

  // Wheel buttons turn into scroll steps of one: 4 gives +1 in y and 7 gives -1 in x. Buttons 2
  // and 9 give no event.
  EXPECT_EQ(pointerEventForRawButton(1)->kind, PointerEventKind::leftMouseDown);
  EXPECT_EQ(pointerEventForRawButton(3)->kind, PointerEventKind::rightMouseDown);
  const auto up = pointerEventForRawButton(4);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, PointerEventKind::scrollWheel);
  EXPECT_EQ(up->scrollingDeltaY, 1);
  EXPECT_EQ(pointerEventForRawButton(7)->scrollingDeltaX, -1);
  EXPECT_FALSE(pointerEventForRawButton(2));
  EXPECT_FALSE(pointerEventForRawButton(9));
}

}  // namespace
}  // namespace quintrel
