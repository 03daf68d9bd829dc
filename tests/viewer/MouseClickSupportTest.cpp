/*
 * Checks how the bounds of the centre-click zone are worked out from the mouse preferences and the
 * user's overrides. Each table row fills a fresh context and, where it has one, a simulated
 * preference suite, then constructs the support object and reads the bounds from the zone passed
 * to it. Nothing is called after construction, so overrides and suite must be in place before it.
 */
#include <gtest/gtest.h>

#include "backends/sim/SimPreferenceSuites.h"
#include "context/Context.h"
#include "viewer/MouseClickSupport.h"
#include "viewer/MouseClickZone.h"

namespace quintrel {
namespace {

TEST(MouseClickSupport, ZoneFromTheMousePreferencesAndTheUserOverrides) {
  struct Case {
    const char* name;
    std::optional<PreferenceDictionary> suite;
    // An override of 0 leaves its bound to the preferences, and the two act separately: 0.2 on the
    // left of a swapped mouse still leaves 0.66 on the right.
    float minOverride, maxOverride;
    float minX, maxX;
  };
  using D = PreferenceDictionary;
  // TwoButton puts the right bound at the division, while the swapped mode mirrors it to the left:
  // 1 - 0.6 = 0.4. A division of 1.5 or one stored as text falls back to 0.34 and 0.55, but the
  // integer 1 counts as 1.0.
  const Case cases[] = {
      {"no suite", std::nullopt, 0, 0, 0.34f, 0.55f},
      {"empty suite", D{}, 0, 0, 0.34f, 0.55f},
      {"one button", D{{"MouseButtonMode", std::string("OneButton")}}, 0, 0, 0.34f, 0.66f},
      {"two buttons", D{{"MouseButtonMode", std::string("TwoButton")}, {"MouseButtonDivision", 0.6}},
       0, 0, 0.34f, 0.6f},
      {"swapped", D{{"MouseButtonMode", std::string("TwoButtonSwapped")}, {"MouseButtonDivision", 0.6}},
       0, 0, 0.4f, 0.66f},
      {"division out of range", D{{"MouseButtonMode", std::string("TwoButton")},
                                  {"MouseButtonDivision", 1.5}},
       0, 0, 0.34f, 0.55f},
      {"integer division", D{{"MouseButtonMode", std::string("TwoButton")},
                             {"MouseButtonDivision", std::int64_t{1}}},
       0, 0, 0.34f, 1.0f},
      {"division as text", D{{"MouseButtonMode", std::string("TwoButton")},
                             {"MouseButtonDivision", std::string("0.7")}},
       0, 0, 0.34f, 0.55f},
      {"unknown mode", D{{"MouseButtonMode", std::string("ThreeButton")}}, 0, 0, 0.34f, 0.55f},
      {"mode of another type", D{{"MouseButtonMode", std::int64_t{2}}}, 0, 0, 0.34f, 0.55f},
      {"left override", D{{"MouseButtonMode", std::string("TwoButtonSwapped")},
                          {"MouseButtonDivision", 0.6}},
       0.2f, 0, 0.2f, 0.66f},
      {"both overrides, no suite", std::nullopt, 0.3f, 0.7f, 0.3f, 0.7f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestContext context;
    context.defaults().oneCenterClickMinX().set(c.minOverride);
    context.defaults().oneCenterClickMaxX().set(c.maxOverride);
    SimPreferenceSuites suites;
    if (c.suite) suites.setSuite("com.apple.AppleMultitouchMouse", *c.suite);
    MouseClickZone zone;
    MouseClickSupport support(suites, context.defaults(), zone);
    EXPECT_FLOAT_EQ(zone.centerClickMinX, c.minX);
    EXPECT_FLOAT_EQ(zone.centerClickMaxX, c.maxX);
  }
}

}  // namespace
}  // namespace quintrel
