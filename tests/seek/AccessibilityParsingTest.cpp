#include "seek/AccessibilityParsing.h"

#include <gtest/gtest.h>

#include "accessibility/AccessibilityWorld.h"
#include "backends/sim/SimScreens.h"

namespace quintrel {
namespace {

// A window at (100, 100) 600 x 400 (top-left origin) on a first screen 1000 points high.
constexpr const char* kWindow = R"(
app id=app pid=42
  window id=win frame=100,100,600,400 focused
    statictext id=save value=Save frame=110,110,40,20
    button id=titled title=Submit frame=110,140,60,20
    button id=helped title=Ignored help="Send Now" frame=180,140,60,20
    textfield id=plain placeholder=Search frame=110,170,100,20
    textfield id=search subrole=searchfield value="" placeholder=Search frame=220,170,100,20
    group id=separator help=Divider frame=110,200,300,3
    group id=square help=Tiny frame=110,210,4,4
    textarea id=doc value="Document body" frame=110,230,200,100
      statictext id=inDoc value=Inside frame=120,240,40,20
    group id=scroll frame=400,110,200,100
      statictext id=visible value=Visible frame=410,120,60,20
      statictext id=scrolledOut value=Hidden frame=410,260,60,20
        statictext id=underHidden value=Deeper frame=410,150,60,20
      statictext id=peeking value=Peeking frame=410,208,60,20
    textfield id=outerField value=Outer frame=110,350,200,30
      textfield id=innerField value=Inner frame=112,352,100,20
    statictext id=dupA help=Same frame=300,450,40,20
    statictext id=dupB help=Same frame=350,450,40,20
    statictext id=outside value=Outside frame=800,100,50,20
)";

struct ParsingTest : ::testing::Test {
  ParsingTest() {
    world.ax.loadTree(kWindow);
    world.front(42);
    screens.setScreens({Screen{1, Rect(0, 0, 1600, 1000), Rect(0, 0, 1600, 975), 2.0, std::int64_t{1}}});
  }

  AccessibilityParsing::Mapping parseNow() {
    std::optional<AccessibilityParsing::Mapping> delivered;
    parsing.parse([&](AccessibilityParsing::Mapping m) { delivered = std::move(m); });
    world.runtime.runUntilIdle();
    EXPECT_TRUE(delivered);
    return delivered.value_or(AccessibilityParsing::Mapping{});
  }

  std::vector<std::string> idsOf(const std::vector<AccessibilityElementPtr>& elements) {
    std::vector<std::string> ids;
    for (const auto& e : elements) {
      for (const char* id : {"save", "helped", "search", "square", "visible", "peeking", "outerField",
                             "dupA", "dupB"}) {
        if (e->wrappedElement() == world.ax.ref(id)) ids.push_back(id);
      }
    }
    return ids;
  }

  test::AccessibilityWorld world;
  SimScreens screens;
  AccessibilityParsing parsing{world.runtime, world.services, screens};
};

TEST_F(ParsingTest, CollectsVisibleTextsByTheirRules) {
  const auto mapping = parseNow();
  std::map<std::string, std::vector<std::string>> collected;
  for (const auto& [text, elements] : mapping) collected[text] = idsOf(elements);
  const std::map<std::string, std::vector<std::string>> expected = {
      {"Save", {"save"}},              // static text value
      {"Send Now", {"helped"}},        // a button's help text, not its title
      {"Search", {"search"}},          // placeholder of a search field only
      {"Tiny", {"square"}},            // 4 x 4 is large enough; the 3-point separator is not
      {"Visible", {"visible"}},        // inside the scroll area
      {"Outer", {"outerField"}},       // a text field inside a text field is skipped
      {"Same", {"dupA", "dupB"}},      // in the order reached
  };
  EXPECT_EQ(collected, expected);
  EXPECT_TRUE(parsing.currentMapping().empty());  // handed over and reset
}

TEST_F(ParsingTest, ClipsToEachAncestorsVisiblePart) {
  // The scroll area ends at y = 210: "Peeking" shows 2 points of its 20, "Hidden" none, and
  // "Deeper" lies in view but under "Hidden", so it is never reached.
  auto mapping = parseNow();
  EXPECT_FALSE(mapping.count("Peeking"));
  EXPECT_FALSE(mapping.count("Hidden"));
  EXPECT_FALSE(mapping.count("Deeper"));
  EXPECT_FALSE(mapping.count("Outside"));
  EXPECT_FALSE(mapping.count("Inside"));  // text areas are skipped whole

  world.ax.setValue(world.ax.ref("peeking"), ax::kPosition, Point{410, 206});  // now 4 points show
  mapping = parseNow();
  EXPECT_TRUE(mapping.count("Peeking"));
}

TEST_F(ParsingTest, VisitsAnElementReachableTwiceOnlyOnce) {
  auto children = std::get<std::vector<AccessibilityRef>>(*world.ax.copyAttribute(world.ax.ref("win"), ax::kChildren));
  children.push_back(world.ax.ref("save"));
  world.ax.setValue(world.ax.ref("win"), ax::kChildren, children);
  EXPECT_EQ(parseNow().at("Save").size(), 1u);
}

TEST_F(ParsingTest, WithoutAFocusedWindowNoCompletionIsCalled) {
  world.workspace.setFrontmost(std::nullopt);
  bool called = false;
  parsing.parse([&](AccessibilityParsing::Mapping) { called = true; });
  world.runtime.runUntilIdle();
  EXPECT_FALSE(called);
}

TEST_F(ParsingTest, SearchIsCaseInsensitiveAndFlipsToBottomLeftOrigin) {
  const auto mapping = parseNow();
  using Found = AccessibilityParsing::Found;
  struct Case {
    std::string query;
    std::vector<Found> found;
  };
  // maxY of the first screen is 1000: y' = 1000 - (110 + 20) = 870.
  const std::vector<Case> cases = {
      {"sav", {Found{"Save", Rect(110, 870, 40, 20)}}},
      {"SAVE", {Found{"Save", Rect(110, 870, 40, 20)}}},
      {"save ", {}},
      {"same", {Found{"Same", Rect(300, 530, 40, 20)}, Found{"Same", Rect(350, 530, 40, 20)}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parsing.search(c.query, std::nullopt, mapping), c.found) << c.query;
}

TEST_F(ParsingTest, SearchReadsCurrentFramesAndLeavesOutWhatMeetsTheExclusion) {
  const auto mapping = parseNow();
  using Found = AccessibilityParsing::Found;
  world.ax.setValue(world.ax.ref("dupA"), ax::kPosition, Point{300, 460});  // moved since the parse
  world.ax.removeValue(world.ax.ref("save"), ax::kSize);                   // gone: skipped
  EXPECT_TRUE(parsing.search("save", std::nullopt, mapping).empty());
  EXPECT_EQ(parsing.search("same", std::nullopt, mapping).front(), (Found{"Same", Rect(300, 520, 40, 20)}));
  // dupA is (300, 520)-(340, 540); an exclusion touching it by half a point removes it.
  EXPECT_EQ(parsing.search("same", Rect(339.5, 400, 5, 200), mapping),
            (std::vector<Found>{Found{"Same", Rect(350, 530, 40, 20)}}));
}

}  // namespace
}  // namespace quintrel
