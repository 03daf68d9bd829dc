/*
 * Checks the element wrapper on a simulated desktop: reading attributes that may be missing or
 * mistyped, changing frames and focus, and finding windows by number, position or pointer. The
 * fixture loads one editor tree, makes its process frontmost and lists a matching window on the
 * window server, so a test alters just the part it is about. Table tests that change the world
 * build a new one for each row, since altered attributes and recorded activations would carry
 * over.
 */
#include "accessibility/AccessibilityElement.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "accessibility/AccessibilityWorld.h"
#include "accessibility/StageWindowAccessibilityElement.h"

namespace quintrel {
namespace {

using test::window;

constexpr std::int32_t kPid = 42;

// An editor with one document window (number 7 on the window server) holding a few controls.
constexpr const char* kEditor = R"(
app id=app pid=42
  window id=doc frame=100,50,800,600 main=false focused
    button id=close subrole=closebutton frame=110,58,14,14
    button id=zoom subrole=zoombutton frame=130,58,14,14
    textfield id=field frame=120,100,200,22 focusedui
    button id=ok title=OK frame=300,500,60,24
    statictext id=label value=Name frame=100,100,20,22
)";

struct ElementTest : ::testing::Test {
  ElementTest() {
    world.ax.loadTree(kEditor);
    world.front(kPid);
    // Process and frame equal those of doc in the tree, which is what lets windowId pair the two.
    world.windowServer.setWindows({window(7, kPid, Rect(100, 50, 800, 600))});
  }
  test::AccessibilityWorld world;
};

TEST_F(ElementTest, WrappersOfTheSameElementAreEqualAndHashAlike) {
  auto a = world.element("ok");
  // The first AXButton below the window is the close button, so b is a different element from a.
  auto b = world.element("close")->window()->firstChild(AccessibilityElement::Match::role, "AXButton");
  auto ok = std::make_shared<AccessibilityElement>(world.services, world.ax.ref("ok"));
  EXPECT_EQ(*a, *ok);
  EXPECT_FALSE(*a == *b);
  // ok is a separate object from a, yet it is found, because hashing and comparing look at the
  // element and not at the pointer.
  std::unordered_set<AccessibilityElementPtr, AccessibilityElementHash, AccessibilityElementEqual> set{a};
  EXPECT_TRUE(set.count(ok));
  EXPECT_FALSE(set.count(b));
}

TEST_F(ElementTest, TypedReadersAnswerAbsentOnMissingValuesAndWrongTypes) {
  auto label = world.element("label");
  EXPECT_EQ(label->isStaticText(), true);
  EXPECT_EQ(label->isWindow(), false);
  EXPECT_EQ(label->frame(), Rect(100, 100, 20, 22));

  world.ax.removeValue(world.ax.ref("label"), ax::kSize);  // position alone is not a frame
  EXPECT_TRUE(label->frame().isNull());
  // A number in the role attribute reads as no role at all; it is not converted.
  world.ax.setValue(world.ax.ref("label"), ax::kRole, std::int64_t{3});
  EXPECT_FALSE(label->role());
  EXPECT_FALSE(label->isStaticText());
  // A list of numbers is no list of elements, so children is absent. That differs from ok, which
  // has nothing below it and answers an empty list.
  world.ax.setValue(world.ax.ref("label"), ax::kChildren, std::vector<std::int64_t>{1});
  EXPECT_FALSE(label->children());
  EXPECT_EQ(world.element("ok")->children(), std::vector<AccessibilityElementPtr>{});
}

TEST_F(ElementTest, WindowApplicationAndTheirAttributes) {
  auto ok = world.element("ok");
  EXPECT_EQ(*ok->window(), *world.element("doc"));
  EXPECT_EQ(*ok->application(), *world.element("app"));
  // Asked of a button, isMain, isFullScreen and titleBarFrame answer for its window, and the tree
  // gives doc main=false.
  EXPECT_EQ(ok->isMain(), false);
  EXPECT_EQ(ok->isFullScreen(), std::nullopt);  // no full-screen button
  // Putting the zoom button behind the full-screen attribute gives true, and the close button
  // false; without the attribute the answer is absent, not false.
  world.ax.setValue(world.ax.ref("doc"), ax::kFullScreenButton, world.ax.ref("zoom"));
  EXPECT_EQ(ok->isFullScreen(), true);
  world.ax.setValue(world.ax.ref("doc"), ax::kFullScreenButton, world.ax.ref("close"));
  EXPECT_EQ(ok->isFullScreen(), false);
  // windows() reaches the list of the application from a button inside it.
  EXPECT_EQ(ok->windows()->size(), 1u);
  // The close button is 8 points below the window's top: the title bar is 14 + 2 * 8 high.
  EXPECT_EQ(ok->titleBarFrame(), Rect(100, 50, 800, 30));
}

TEST_F(ElementTest, IsResizableCountsAFailedQueryAsResizable) {
  auto doc = world.element("doc");
  EXPECT_TRUE(doc->isResizable());
  world.ax.setSettable(world.ax.ref("doc"), ax::kSize, false);
  EXPECT_FALSE(doc->isResizable());
  // No answer about settability still counts as resizable; just a definite no makes the window
  // fixed.
  world.ax.setSettable(world.ax.ref("doc"), ax::kSize, std::nullopt);
  EXPECT_TRUE(doc->isResizable());
}

TEST_F(ElementTest, SetFrameSwitchesTheEnhancedInterfaceOffAroundTheChange) {
  // Switched on first, so that the writes can show it going off before the change and coming back
  // after it.
  world.ax.setValue(world.ax.ref("app"), ax::kEnhancedUserInterface, true);
  world.element("doc")->setFrame(Rect(10, 20, 300, 200));
  std::vector<std::string> names;
  for (const auto& w : world.ax.writes()) names.push_back(w.name);
  // The size is expected on both sides of the position, and the enhanced interface encloses all
  // three writes, so a dropped or reordered write fails here.
  EXPECT_EQ(names, (std::vector<std::string>{ax::kEnhancedUserInterface, ax::kSize, ax::kPosition,
                                             ax::kSize, ax::kEnhancedUserInterface}));
  EXPECT_EQ(world.element("doc")->frame(), Rect(10, 20, 300, 200));
  EXPECT_EQ(world.element("app")->enhancedUserInterface(), true);
}

TEST_F(ElementTest, WindowIdNeedsTheExactWindowServerFrame) {
  struct Case {
    Rect serverBounds;
    std::int32_t pid;
    std::optional<std::uint32_t> id;
  };
  // Only the first row agrees in process and in all four frame values. Half a point in y, one
  // point in height or a foreign process is enough to get no id.
  for (const Case& c : {Case{Rect(100, 50, 800, 600), kPid, 7}, Case{Rect(100, 50.5, 800, 600), kPid, {}},
                        Case{Rect(100, 50, 800, 601), kPid, {}}, Case{Rect(100, 50, 800, 600), 9, {}}}) {
    test::AccessibilityWorld w;
    w.ax.loadTree(kEditor);
    w.windowServer.setWindows({window(7, c.pid, c.serverBounds)});
    EXPECT_EQ(w.element("doc")->windowId(), c.id) << c.serverBounds.y();
  }
}

TEST_F(ElementTest, StageWindowKnowsItsNumberAndTakesItsOriginFromTheServer) {
  // The server's frame differs from the tree in origin and size, so the expected 101,49,800,600
  // shows which part comes from where. The number is the one given to the constructor; a search by
  // frame would find no match.
  world.windowServer.setWindows({window(7, kPid, Rect(101, 49, 10, 10))});
  StageWindowAccessibilityElement stage(world.services, world.ax.ref("doc"), 7);
  EXPECT_EQ(stage.windowId(), 7u);
  EXPECT_EQ(stage.frame(), Rect(101, 49, 800, 600));
  // The server's 10 by 10 must not stand in for a size the element cannot give.
  world.ax.removeValue(world.ax.ref("doc"), ax::kSize);
  EXPECT_TRUE(stage.frame().isNull());
}

TEST_F(ElementTest, BringToFrontActivatesOnlyWhenInactiveOrForced) {
  struct Case {
    bool active;
    bool force;
    bool activated;
  };
  // An active application is activated again just when forced, an inactive one even without force.
  for (const Case& c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
    test::AccessibilityWorld w;
    w.ax.loadTree(kEditor);
    w.front(kPid, c.active);
    w.element("ok")->bringToFront(c.force);
    // Holds in every row, although the tree starts with main=false and the call is made on a
    // button.
    EXPECT_EQ(w.element("doc")->isMain(), true);
    const auto expected = c.activated ? std::vector<SimWorkspace::Activation>{{kPid, true}}
                                      : std::vector<SimWorkspace::Activation>{};
    EXPECT_EQ(w.workspace.activations(), expected) << c.active << c.force;
  }
}

TEST_F(ElementTest, FocusedWindowFallsBackToTheFirstWindow) {
  EXPECT_EQ(*AccessibilityElement::focusedWindow(world.services), *world.element("doc"));
  // doc is marked focused in the tree, so the first answer came from this attribute; with it gone,
  // the window list has to supply the same window.
  world.ax.removeValue(world.ax.ref("app"), ax::kFocusedWindow);
  EXPECT_EQ(*AccessibilityElement::focusedWindow(world.services), *world.element("doc"));
  // An empty list leaves nothing to fall back on, and neither does a desktop without a frontmost
  // application.
  world.ax.setValue(world.ax.ref("app"), ax::kWindows, std::vector<AccessibilityRef>{});
  EXPECT_FALSE(AccessibilityElement::focusedWindow(world.services));
  world.workspace.setFrontmost(std::nullopt);
  EXPECT_FALSE(AccessibilityElement::focusedWindow(world.services));
}

TEST(OnScreenWindows, KeepsOnlyNormalWindowsLargerThan40Points) {
  test::AccessibilityWorld world;
  // Its layer and its size of 100 by 100 would qualify, so the missing process alone rules it out.
  WindowDescription noPid = window(6, 1, Rect(0, 0, 100, 100));
  noPid.ownerPid.reset();
  world.windowServer.setWindows({
      window(1, 1, Rect(0, 0, 400, 22), 25),  // menu-bar item
      window(2, 1, Rect(0, 0, 30, 30)),       // small panel
      window(3, 1, Rect(0, 0, 40, 300)),      // exactly 40 wide
      window(4, 1, Rect(0, 0, 300, 40)),      // exactly 40 high
      noPid,
      window(5, 2, Rect(10, 20, 40.5, 41)),
      window(7, 3, Rect(0, 0, 800, 600)),
  });
  // Both sides must exceed 40: 40.5 by 41 stays, while 40 by 300 and 300 by 40 go. The order of
  // the server is kept.
  EXPECT_EQ(AccessibilityElement::onScreenWindows(world.services),
            (std::vector<CGWindowInfo>{{5, 2, Rect(10, 20, 40.5, 41), std::nullopt},
                                       {7, 3, Rect(0, 0, 800, 600), std::nullopt}}));
}

TEST_F(ElementTest, IsEditingTextOutcomes) {
  struct Case {
    const char* name;
    std::function<void(test::AccessibilityWorld&)> arrange;
    bool editing;
  };
  // Doubt counts as editing. The answer is false only when the frontmost application is known, its
  // own window is in front and the focused element has a readable role that is not a text role.
  const std::vector<Case> cases = {
      {"text field focused", [](auto&) {}, true},
      {"button focused",
       [](auto& w) { w.ax.setValue(w.ax.ref("app"), ax::kFocusedUIElement, w.ax.ref("ok")); }, false},
      {"combo box focused",
       [](auto& w) { w.ax.setValue(w.ax.ref("field"), ax::kRole, std::string(ax::kComboBoxRole)); }, true},
      {"no frontmost application", [](auto& w) { w.workspace.setFrontmost(std::nullopt); }, true},
      {"no windows on screen", [](auto& w) { w.windowServer.setWindows({}); }, true},
      {"another window in front",
       [](auto& w) {
         // A focused button would give false by itself, so the true in this row comes from the
         // window of process 5 ahead of the editor's.
         w.ax.setValue(w.ax.ref("app"), ax::kFocusedUIElement, w.ax.ref("ok"));
         w.windowServer.setWindows({window(9, 5, Rect(0, 0, 50, 50), 3), window(7, kPid, Rect(100, 50, 800, 600))});
       },
       true},
      {"front window on another layer still counts",
       [](auto& w) {
         // The button is focused here too; otherwise the text field would give true whatever the
         // layer did.
         w.ax.setValue(w.ax.ref("app"), ax::kFocusedUIElement, w.ax.ref("ok"));
         w.windowServer.setWindows({window(7, kPid, Rect(100, 50, 800, 600), 3)});
       },
       false},
      {"focused element without role",
       [](auto& w) {
         w.ax.setValue(w.ax.ref("app"), ax::kFocusedUIElement, w.ax.ref("ok"));
         w.ax.removeValue(w.ax.ref("ok"), ax::kRole);
       },
       true},
      {"no focused element", [](auto& w) { w.ax.removeValue(w.ax.ref("app"), ax::kFocusedUIElement); }, true},
  };
  for (const Case& c : cases) {
    test::AccessibilityWorld w;
    w.ax.loadTree(kEditor);
    w.front(kPid);
    w.windowServer.setWindows({window(7, kPid, Rect(100, 50, 800, 600))});
    // Runs last, so a row can override the front application, the windows and the focus set up
    // above.
    c.arrange(w);
    EXPECT_EQ(AccessibilityElement::isEditingText(w.services), c.editing) << c.name;
  }
}

TEST_F(ElementTest, WindowAtFindsTheWindowOfTheHitElement) {
  // The point 310,510 lies inside ok, which spans 300 to 360 across and 500 to 524 down. A hit on
  // a control leads to its window, a hit on the window to itself.
  world.ax.setElementAtPosition(world.ax.ref("ok"));
  EXPECT_EQ(*AccessibilityElement::windowAt(world.services, {310, 510}, false), *world.element("doc"));
  world.ax.setElementAtPosition(world.ax.ref("doc"));
  EXPECT_EQ(*AccessibilityElement::windowAt(world.services, {310, 510}, false), *world.element("doc"));
}

TEST_F(ElementTest, WindowAtFallsBackToTheWindowUnderThePointer) {
  // ok no longer names its window, so the hit leads nowhere. The pointer is inside doc while the
  // point passed in, 0,0, is outside it, so the pointer must have found the window.
  world.ax.removeValue(world.ax.ref("ok"), ax::kWindow);
  world.ax.setElementAtPosition(world.ax.ref("ok"));
  world.windowServer.setPointer(Point{310, 510});
  EXPECT_EQ(*AccessibilityElement::windowAt(world.services, {0, 0}, false), *world.element("doc"));

  world.windowServer.setPointer(std::nullopt);  // use-pointer without a pointer: nothing
  EXPECT_FALSE(AccessibilityElement::windowAt(world.services, {310, 510}, true));
}

TEST_F(ElementTest, WindowAtFallsBackToTheWindowListSkippingNotificationCenter) {
  // Without a hit element the search has to go through the window server's list.
  world.ax.setElementAtPosition(std::nullopt);
  // This window lies in front and covers the point, so it would be chosen if its owner were not
  // passed over.
  world.windowServer.setWindows({window(3, 77, Rect(0, 0, 2000, 2000), 0, "Notification Center"),
                                 window(7, kPid, Rect(100, 50, 800, 600))});
  auto found = AccessibilityElement::windowAt(world.services, {310, 510}, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, *world.element("doc"));
  // The number comes from the list entry and is kept with the element.
  EXPECT_EQ(found->cachedWindowId(), 7u);
  // 5,5 is covered by the skipped window alone, as doc begins at 100,50.
  EXPECT_FALSE(AccessibilityElement::windowAt(world.services, {5, 5}, false));
}

}  // namespace
}  // namespace quintrel
