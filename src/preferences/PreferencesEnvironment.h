#pragma once

namespace quintrel {

class AlertPresenter;
class Defaults;
class HyperFlags;
class KeyboardControl;
class Logging;
class NotificationCenter;
class PreferencesHost;
class UpdateChecker;
struct BundleInfo;

// The process-wide pieces and collaborators the preferences controllers work with, borrowed
// from whoever owns them (the application's context, a test).
struct PreferencesEnvironment {
  Defaults& defaults;
  HyperFlags& hyperFlags;
  NotificationCenter& notifications;
  Logging& logging;
  AlertPresenter& alerts;
  KeyboardControl& keyboard;
  PreferencesHost& host;
  UpdateChecker& updates;
  const BundleInfo& bundle;
};

}  // namespace quintrel
