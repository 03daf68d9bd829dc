#pragma once

namespace quintrel {

// Names shared by the application and its launcher.
struct LauncherProtocol {
  static constexpr const char* kLauncherIdentifier = "com.vantorel.QuintrelLauncher";
  // Where the launcher sits inside the application's package.
  static constexpr const char* kLauncherLocation =
      "Contents/Library/LoginItems/QuintrelLauncher.app";
  // Posted by the launcher once started for a relaunch; object: the application's identifier.
  static constexpr const char* kPong = "com.vantorel.Quintrel.pong";
  // Tells a running launcher to quit; object: the application's identifier.
  static constexpr const char* kTerminateLauncher = "com.vantorel.Quintrel.terminateLauncher";
  // Posted on quit after clearing the shared key mapping; object: the poster's identifier.
  static constexpr const char* kKeyRemapCleared = "com.vantorel.keyRemapCleared";
  static constexpr const char* kRelaunchArgument = "relaunch";
  // The longest wait a relaunch may ask for, in seconds.
  static constexpr double kMaxRelaunchDelay = 86400;
};

}  // namespace quintrel
