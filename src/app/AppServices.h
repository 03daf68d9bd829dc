#pragma once

#include <filesystem>
#include <string>

#include "ports/EntryBarViews.h"

namespace quintrel {

class Accessibility;
class AccessibilityGuideWindowFactory;
class AlertPresenter;
class ApplicationHost;
class CapsLockControl;
class CommandRunner;
class CloudKeyValueStore;
class Context;
class DisplayCapture;
class DistributedNotifications;
class EventPoster;
class EventTapService;
class GlobalShortcuts;
class HapticFeedback;
class HidSystem;
class KeyCharacters;
class KeyboardInputSource;
class KeyboardServices;
class LogView;
class LoginItemService;
class MachineModel;
class MultitouchFramework;
class OverlayWindows;
class PointerEvents;
class PreferencesWindowFactory;
class Screens;
class StatusBar;
class SystemLog;
class TextRecognizer;
class UpdateChecker;
class ViewerWindowFactory;
class WindowGestureTouches;
class WindowServer;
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
  // Makes the preferences and about windows, each once, on first use.
  PreferencesWindowFactory& preferenceWindows;
  LogView& logView;
  ViewerWindowFactory& viewerWindows;
  MultitouchFramework& multitouch;
  MachineModel& machineModel;
  HapticFeedback& haptics;
  PointerEvents& pointer;
  // The touches of the window system's gesture events, read when the devices are not.
  WindowGestureTouches& windowGestureTouches;
  // Seek: the screens and what they show, the window list, typed characters, the overlay
  // windows and the entry bar's views.
  Screens& screens;
  DisplayCapture& displays;
  TextRecognizer& recognizer;
  WindowServer& windowServer;
  KeyCharacters& keyCharacters;
  OverlayWindows& overlayWindows;
  EntryBarViews entryBarViews;
  // The user's cloud key-value store the configuration document is kept in.
  CloudKeyValueStore& cloudStore;
  // The per-user data folder the log file goes under.
  std::filesystem::path applicationSupport;
  // The launcher program; empty: its place inside the application's package.
  std::string launcherPath = {};
};

}  // namespace quintrel
