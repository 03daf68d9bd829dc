#pragma once

#include <filesystem>
#include <string>

namespace quintrel {

class Accessibility;
class AccessibilityGuideWindowFactory;
class AlertPresenter;
class ApplicationHost;
class CapsLockControl;
class CommandRunner;
class Context;
class DistributedNotifications;
class EventPoster;
class EventTapService;
class GlobalShortcuts;
class HapticFeedback;
class HidSystem;
class KeyboardInputSource;
class KeyboardServices;
class LogView;
class LoginItemService;
class MachineModel;
class MultitouchFramework;
class PointerEvents;
class PreferencesPresenter;
class StatusBar;
class SystemLog;
class UpdateChecker;
class ViewerWindowFactory;
class Workspace;

// Everything the application is assembled from: the context with the process-wide pieces,
// every platform port, and the windows made elsewhere. All borrowed; all outlive the
// application delegate.
struct AppServices {
  Context& context;
  SystemLog& systemLog;
  AlertPresenter& alerts;
  ApplicationHost& application;
  CommandRunner& commands;
  EventTapService& eventTaps;
  EventPoster& poster;
  HidSystem& hid;
  CapsLockControl& capsLock;
  KeyboardServices& keyboardServices;
  KeyboardInputSource& inputSource;
  Accessibility& accessibility;
  AccessibilityGuideWindowFactory& guideWindows;
  StatusBar& statusBar;
  Workspace& workspace;
  DistributedNotifications& distributedNotifications;
  LoginItemService& loginItems;
  UpdateChecker& updates;
  GlobalShortcuts& shortcuts;
  PreferencesPresenter& preferences;
  LogView& logView;
  ViewerWindowFactory& viewerWindows;
  MultitouchFramework& multitouch;
  MachineModel& machineModel;
  HapticFeedback& haptics;
  PointerEvents& pointer;
  // The per-user data folder the log file goes under.
  std::filesystem::path applicationSupport;
  // The launcher program; empty: its place inside the application's package.
  std::string launcherPath = {};
};

}  // namespace quintrel
