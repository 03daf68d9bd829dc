#pragma once

namespace quintrel {

class Defaults;
class PreferenceSuites;
struct MouseClickZone;

// Works out the Magic Mouse's middle-click zone from the system's mouse preferences and the
// user's overrides. Creating it sets the zone; that is all it does.
class MouseClickSupport {
 public:
  static constexpr const char* kMouseSuite = "com.apple.AppleMultitouchMouse";

  MouseClickSupport(const PreferenceSuites& suites, Defaults& defaults, MouseClickZone& zone);
};

}  // namespace quintrel
