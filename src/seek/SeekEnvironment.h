#pragma once

#include "ports/EntryBarViews.h"

namespace quintrel {

class AccessibilityServices;
class ApplicationToggle;
class Defaults;
class DisplayCapture;
class EventPoster;
class GlobalShortcuts;
class KeyCharacters;
class KeyRemap;
class KeyboardHID;
class Logging;
class OverlayWindows;
class PointerEvents;
class Runtime;
class Screens;
class TextRecognizer;

// Everything seek works with, borrowed from whoever owns it: the process-wide pieces, the
// platform ports, and the keyboard pipeline's listener and remapping and the per-application
// toggle it reads the front application from.
struct SeekEnvironment {
  Runtime& runtime;
  Defaults& defaults;
  Logging& logging;
  Screens& screens;
  DisplayCapture& displays;
  TextRecognizer& recognizer;
  // Also the window server (pointer, modifier keys, window list).
  AccessibilityServices& accessibility;
  EventPoster& poster;
  PointerEvents& pointer;
  GlobalShortcuts& shortcuts;
  KeyCharacters& keyCharacters;
  OverlayWindows& overlayWindows;
  EntryBarViews entryBarViews;
  KeyboardHID& keyboardHID;
  KeyRemap& keyRemap;
  ApplicationToggle& applicationToggle;
};

}  // namespace quintrel
