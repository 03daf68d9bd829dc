/*
 * Shows matches through OverlayUI on simulated windows and checks the primitives drawn, the window
 * styles and the windows' lifetime. A call to show finds or makes the window for a screen and
 * passes its view the matches, the selection and the bar's frame. A new selection is first drawn
 * enlarged and settles to its real size after a short delay, so tests about the final drawing
 * advance the simulated clock before looking. Coordinates grow upward from the bottom left.
 */
#include "seek/OverlayUI.h"

#include <gtest/gtest.h>

#include "backends/sim/SimOverlayWindows.h"
#include "context/Context.h"

namespace quintrel {
namespace {

using namespace std::chrono_literals;
using Kind = OverlayPrimitive::Kind;

// Builds the box expected for a match: 1 point wider on each side, 4 lower and 2 higher. For
// example (10, 700, 40, 12) becomes (9, 696, 42, 18).
OverlayPrimitive fill(OverlayColor color, Rect r) {
  OverlayPrimitive p;
  p.kind = Kind::fillRoundedRect;
  p.color = color;
  p.rect = Rect(r.x() - 1, r.y() - 4, r.width() + 2, r.height() + 6);
  p.cornerRadius = 3;
  return p;
}

// The expected connecting line, running from the selection's centre to the bar; the order of the
// two ends matters for equality.
OverlayPrimitive line(Point from, Point to) {
  OverlayPrimitive p;
  p.kind = Kind::strokeLine;
  p.color = OverlayColor::systemGreen;
  p.from = from;
  p.to = to;
  p.lineWidth = 2;
  return p;
}

struct OverlayTest : ::testing::Test {
  SelectedMatch selection(const TextMatch& match) {
    return SelectedMatch{0, match, std::make_shared<ScreenMatch>(first), 0};
  }
  // The index follows the order in which windows were made, not the screen. Closed windows stay in
  // the list, and at() throws when no such window was made.
  const SimOverlaySurface& window(std::size_t i = 0) { return *overlays.made().at(i); }

  TestContext context;
  SimOverlayWindows overlays;
  OverlayUI overlay{context.runtime(), context.defaults(), overlays};
  Screen first{1, Rect(0, 0, 1000, 800), Rect(0, 0, 1000, 780), 1.0, std::int64_t{1}};
  Screen second{2, Rect(1000, 0, 800, 600), Rect(1000, 0, 800, 600), 1.0, std::int64_t{2}};
};

TEST_F(OverlayTest, TheSelectedMatchIsDrawnOnceInGreenOverTheOthers) {
  const TextMatch a{"alpha", Rect(10, 700, 40, 12)};
  const TextMatch same{"alpha", Rect(10, 700, 40, 12)};   // equal to the selection: left out
  const TextMatch other{"other", Rect(10, 700, 40, 12)};  // same place, other text: yellow
  const TextMatch b{"beta", Rect(10, 500, 30, 12)};
  overlay.show(first, {a, same, other, b}, selection(a), std::nullopt);
  // Lets the pulse finish; before that the green box would be based on the enlarged rectangle.
  context.advance(0.1s);

  EXPECT_TRUE(overlay.isOpen());
  EXPECT_EQ(window().frame(), first.frame);
  EXPECT_TRUE(window().isVisible());
  // Later primitives are drawn over earlier ones, so the green box has to come last, above the
  // yellow one at the same place.
  EXPECT_EQ(window().drawing(), (std::vector<OverlayPrimitive>{fill(OverlayColor::systemYellow, other.rect),
                                                               fill(OverlayColor::systemYellow, b.rect),
                                                               fill(OverlayColor::systemGreen, a.rect)}));
}

TEST_F(OverlayTest, ANewSelectionPulsesAndOnlyTheLatestSettles) {
  const TextMatch a{"a", Rect(100, 400, 40, 10)};
  const TextMatch b{"b", Rect(100, 200, 40, 10)};
  overlay.show(first, {a, b}, selection(a), std::nullopt);
  // The reference stays usable throughout this test because repeated shows and hideMatches keep
  // the screen's window; close would discard it.
  OverlayView& view = overlay.overlayWindows().at(first.id)->view();
  // The pulse adds 2 points on each side: (100, 400, 40, 10) becomes (98, 398, 44, 14).
  EXPECT_EQ(view.rect(), Rect(98, 398, 44, 14));

  // The selections are shown at 0 and 0.05 s. At 0.11 s the first one's delay is over but the
  // second's is not, so b must still be enlarged; by 0.16 s it has settled too.
  context.advance(0.05s);
  overlay.show(first, {a, b}, selection(b), std::nullopt);
  context.advance(0.06s);  // a's settle would have been due: it must not draw a again
  EXPECT_EQ(view.rect(), Rect(98, 198, 44, 14));
  context.advance(0.05s);
  EXPECT_EQ(view.rect(), b.rect);

  // Showing the same selection again only redraws, without a pulse.
  overlay.show(first, {a, b}, selection(b), std::nullopt);
  EXPECT_EQ(view.rect(), b.rect);

  // Hidden within the pulse, the selection stays hidden.
  overlay.show(first, {a, b}, selection(a), std::nullopt);
  overlay.hideMatches();
  context.advance(0.2s);
  EXPECT_FALSE(view.rect());
  EXPECT_TRUE(view.rects().empty());
  EXPECT_TRUE(window().drawing().empty());
  // Hiding empties the window but leaves it open, unlike close.
  EXPECT_EQ(overlays.openCount(), 1u);
}

TEST_F(OverlayTest, TheLineStartsOnTheBarsEdgeFacingTheSelection) {
  const Rect s(400, 400, 100, 20);  // centre (450, 410)
  struct Case {
    const char* name;
    Rect bar;
    Point origin;
  };
  // The selection's centre is (450, 410). For a bar below, the line ends at the bar's middle x,
  // 300 + 200 = 500, one point beyond its top edge, 100 + 40 + 1 = 141; above, it is 600 - 1 =
  // 599. To the left or right it meets the facing edge exactly, at the bar's middle height. An
  // overlapping bar gives its own centre, (470, 410).
  const Case cases[] = {
      {"bar below", Rect(300, 100, 400, 40), {500, 141}},
      {"bar above", Rect(300, 600, 400, 40), {500, 599}},
      {"bar left", Rect(0, 390, 200, 40), {200, 410}},
      {"bar right", Rect(600, 390, 200, 40), {600, 410}},
      {"bar over it", Rect(420, 390, 100, 40), {470, 410}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OverlayView::originPoint(c.bar, s), c.origin) << c.name;
  }

  const TextMatch m{"m", s};
  overlay.show(first, {m}, selection(m), Rect(300, 100, 400, 40));
  context.advance(0.1s);
  EXPECT_EQ(window().drawing(),
            (std::vector<OverlayPrimitive>{fill(OverlayColor::systemGreen, s), line({450, 410}, {500, 141})}));

  // Without a bar on this screen there is no line.
  overlay.show(first, {m}, std::nullopt, std::nullopt);
  const TextMatch n{"n", Rect(10, 10, 10, 10)};
  overlay.show(first, {m, n}, selection(n), std::nullopt);
  context.advance(0.1s);
  EXPECT_FALSE(overlay.overlayWindows().at(first.id)->view().originPoint());
}

TEST_F(OverlayTest, TheLineMeetsTheBarInTheWindowsOwnSpaceAwayFromTheOrigin) {
  // Left of and above the first screen. The bar's frame comes in global coordinates; the
  // match and the drawing are in the window's own.
  const Screen away{3, Rect(-800, 300, 800, 600), Rect(-800, 300, 800, 600), 1.0, std::int64_t{3}};
  const TextMatch m{"m", Rect(400, 400, 100, 20)};
  // Subtracting the screen's origin (-800, 300) turns the bar into (300, 100, 400, 40), the same
  // as in the previous test, so the same end point (500, 141) is expected.
  overlay.show(away, {m}, selection(m), Rect(-500, 400, 400, 40));
  context.advance(0.1s);
  EXPECT_EQ(overlays.made().at(0)->drawing(),
            (std::vector<OverlayPrimitive>{fill(OverlayColor::systemGreen, m.rect), line({450, 410}, {500, 141})}));
}

TEST_F(OverlayTest, WindowsAreMadePerScreenAndMadeAnewAfterClosing) {
  overlay.show(first, {}, std::nullopt, std::nullopt);
  overlay.show(second, {}, std::nullopt, std::nullopt);
  overlay.show(first, {}, std::nullopt, std::nullopt);
  // The third call reuses the first screen's window, so three shows make two windows.
  ASSERT_EQ(overlays.made().size(), 2u);
  EXPECT_EQ(window(0).style().title, "Overlay");
  EXPECT_EQ(window(0).style().level, 25);
  EXPECT_EQ(window(1).frame(), second.frame);

  overlay.close();
  EXPECT_FALSE(overlay.isOpen());
  EXPECT_EQ(overlays.openCount(), 0u);
  EXPECT_TRUE(overlay.overlayWindows().empty());
  overlay.show(second, {}, std::nullopt, std::nullopt);
  EXPECT_EQ(overlays.made().size(), 3u);
}

TEST_F(OverlayTest, AlphaComesFromTheFootprintColourOrTheFootprintAlpha) {
  struct Case {
    const char* color;  // nullptr: none stored
    float alpha;        // as stored
    double expected;
  };
  // The order of choice is the colour's own alpha if it has one, then the stored footprint alpha,
  // with 0.3 in place of zero.
  const Case cases[] = {
      {nullptr, 0.0f, 0.3},  // a stored zero reads as 0.3
      {nullptr, 0.5f, 0.5},
      {R"({"red":1,"green":0,"blue":0})", 0.5f, 0.5},  // a colour without alpha
      {R"({"red":1,"green":0,"blue":0,"alpha":0.25})", 0.5f, 0.25},
  };
  for (const Case& c : cases) {
    std::map<std::string, SettingValue> stored{{"footprintAlpha", c.alpha}};
    if (c.color) stored["footprintColor"] = std::string(c.color);
    // The settings are in place before the OverlayUI is built, as they would be at launch.
    TestContext fresh(stored);
    SimOverlayWindows windows;
    OverlayUI ui(fresh.runtime(), fresh.defaults(), windows);
    ui.show(first, {}, std::nullopt, std::nullopt);
    EXPECT_NEAR(windows.made().at(0)->style().alpha, c.expected, 1e-6) << (c.color ? c.color : "none");
  }
}

TEST_F(OverlayTest, AZeroAlphaSetWhileRunningAlsoReadsAsTheDefault) {
  // Not only at launch: a zero set from the preferences must not make the overlay invisible.
  const float settings[] = {0.0f, 0.6f, 0.0f};
  const double expected[] = {0.3, 0.6, 0.3};
  for (std::size_t i = 0; i < std::size(settings); ++i) {
    context.defaults().footprintAlpha().set(settings[i]);
    overlay.show(first, {}, std::nullopt, std::nullopt);
    // The setting is a float, and 0.6f is not exactly 0.6 as a double, so the comparison needs a
    // tolerance.
    EXPECT_NEAR(window(i).style().alpha, expected[i], 1e-6) << "setting " << settings[i];
    // Closing makes the next show create a new window, which keeps window(i) in step with the
    // loop; without it window(1) would not exist.
    overlay.close();
  }
}

}  // namespace
}  // namespace quintrel
