#pragma once

#include <functional>

namespace quintrel {

class Defaults;
class HidSystem;
class MultitouchFramework;
class OneDrawRecognizer;
class Runtime;
class SystemLog;
class TouchEventViewer;

// What the device listener and its registrars work with; all borrowed, all outliving them.
struct TouchServices {
  Runtime& runtime;
  Defaults& defaults;
  SystemLog& systemLog;
  MultitouchFramework& multitouch;
  HidSystem& hid;
  OneDrawRecognizer& recognizer;
  // Null when the program has no viewer.
  TouchEventViewer* viewer = nullptr;
  // True while the program is switched off for the frontmost application.
  std::function<bool()> offForFrontmostApp;
};

}  // namespace quintrel
