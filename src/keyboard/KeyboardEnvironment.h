#pragma once

namespace quintrel {

class AlertPresenter;
class ApplicationHost;
class CapsLockControl;
class CommandRunner;
class Defaults;
class EventPoster;
class EventTapService;
class HidSystem;
class HyperActivation;
class HyperFlags;
class KeyboardInputSource;
class KeyboardServices;
class Logging;
class Runtime;
class SharedKeyState;
class SystemLog;

// The process-wide pieces and platform ports the keyboard pipeline works with, borrowed from
// whoever owns them (the application's context, a test, the replay tool).
struct KeyboardEnvironment {
  Runtime& runtime;
  Defaults& defaults;
  SharedKeyState& keyState;
  HyperFlags& hyperFlags;
  HyperActivation& hyperActivation;
  Logging& logging;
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
};

}  // namespace quintrel
