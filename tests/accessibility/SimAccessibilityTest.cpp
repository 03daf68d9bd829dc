/*
 * Checks the text format in which accessibility tests describe their element trees: indentation
 * gives the nesting, and each line names a role and its keys. One test reads a small tree back
 * through attribute queries, the other expects a message with the line number for bad input.
 */
#include "backends/sim/SimAccessibility.h"

#include <gtest/gtest.h>

namespace quintrel {
namespace {

TEST(AccessibilityFixture, BuildsTreesWithWindowsChildrenAndProcess) {
  SimAccessibility ax;
  const AccessibilityRef app = ax.loadTree(R"(
# an application with one window
app pid=7
  window id=w frame=1,2,30,40 focused
    group id=g
      statictext id=t value="two words"
)");
  EXPECT_EQ(ax.copyAttribute(app, ax::kWindows), AccessibilityValue(std::vector<AccessibilityRef>{ax.ref("w")}));
  // The bare word focused on a window sets this attribute on its application.
  EXPECT_EQ(ax.copyAttribute(app, ax::kFocusedWindow), AccessibilityValue(ax.ref("w")));
  EXPECT_EQ(ax.copyAttribute(ax.ref("g"), ax::kChildren), AccessibilityValue(std::vector<AccessibilityRef>{ax.ref("t")}));
  // t sits two levels below the window and still names it.
  EXPECT_EQ(ax.copyAttribute(ax.ref("t"), ax::kWindow), AccessibilityValue(ax.ref("w")));
  EXPECT_EQ(ax.copyAttribute(ax.ref("t"), ax::kValue), AccessibilityValue(std::string("two words")));
  // The size is the second half of frame=1,2,30,40.
  EXPECT_EQ(ax.copyAttribute(ax.ref("w"), ax::kSize), AccessibilityValue(Size{30, 40}));
  EXPECT_EQ(ax.processId(ax.ref("t")), 7);
  EXPECT_EQ(ax.applicationElement(7), app);
}

TEST(AccessibilityFixture, MalformedLinesAreNamed) {
  struct Case {
    const char* fixture;
    const char* message;
  };
  // Three spaces are no whole level of two, and four below app skip a level.
  for (const Case& c : {Case{"app\n   window", "line 2: indentation"}, Case{"app\n    window", "line 2: indented too deep"},
                        Case{"widget", "line 1: unknown role"}, Case{"group frame=1,2,3", "line 1: frame needs 4"},
                        Case{"group value=\"open", "line 1: unterminated"}, Case{"group colour=red", "line 1: unknown key"},
                        Case{"window focused", "line 1: focused needs an enclosing app"}, Case{"# nothing", "no elements"}}) {
    SimAccessibility ax;
    try {
      ax.loadTree(c.fixture);
      ADD_FAILURE() << "accepted: " << c.fixture;
    } catch (const std::invalid_argument& error) {
      // Looks for a part of the message, so the full text may say more.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace quintrel
