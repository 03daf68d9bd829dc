#pragma once

#include "accessibility/AccessibilityServices.h"
#include "base/Runtime.h"
#include "keyboard/KeyPresser.h"
#include "logging/Logging.h"
#include "ports/Screens.h"
#include "ports/WindowServer.h"
#include "seek/Clicker.h"
#include "seek/ExecutionType.h"
#include "seek/SelectedMatch.h"
#include "settings/Defaults.h"

namespace quintrel {

// Carries out a confirmed seek match: moves the pointer onto it and performs the execution
// type there (or the plain click the modifierSeekMode setting asks for). Main thread only.
class MatchExecutor {
 public:
  // The copy keystroke follows the clicks after this long, once the selection exists.
  static constexpr Duration kCopyDelay{0.020};

  MatchExecutor(Runtime& runtime, Defaults& defaults, Logging& log, Screens& screens,
                WindowServer& windowServer, AccessibilityServices& accessibility, Clicker& clicker,
                KeyPresser& keyPresser);

  // Never called with search.
  void execute(const SelectedMatch& match, ExecutionType type);

  // Where a type clicks on a match, in window-server coordinates (top-left origin); absent
  // without screens.
  std::optional<Point> target(const SelectedMatch& match, ExecutionType type);

 private:
  void perform(ExecutionType type, Point target, std::optional<Point> remembered);
  void copyLater();

  Runtime& runtime_;
  Defaults& defaults_;
  Logging& log_;
  Screens& screens_;
  WindowServer& windowServer_;
  AccessibilityServices& accessibility_;
  Clicker& clicker_;
  KeyPresser& keyPresser_;
};

}  // namespace quintrel
