#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "accessibility/AccessibilityServices.h"
#include "backends/sim/SeekTraceRecognizer.h"
#include "backends/sim/SimAccessibility.h"
#include "backends/sim/SimDisplayCapture.h"
#include "backends/sim/SimEntryBarViews.h"
#include "backends/sim/SimGlobalShortcuts.h"
#include "backends/sim/SimKeyCharacters.h"
#include "backends/sim/SimKeyboardWorld.h"
#include "backends/sim/SimOverlayWindows.h"
#include "backends/sim/SimPointerEvents.h"
#include "backends/sim/SimScreens.h"
#include "backends/sim/SeekTraceContentView.h"
#include "backends/sim/SeekTracePoster.h"
#include "backends/sim/SeekTraceWindowServer.h"
#include "backends/sim/SimWorkspace.h"
#include "ports/Screens.h"
#include "seek/ApplicationToggle.h"
#include "seek/SeekEnvironment.h"
#include "seek/VisionManager.h"

namespace quintrel {

// Seek's whole world on virtual time, beside a keyboard world whose settings, logger, pipeline
// and simulated machine (which receives the clicks) it shares: simulated screens with
// their pictures, a recogniser scripted per display and pass, accessibility, the pointer,
// shortcuts, overlay windows and the entry bar's views. The replay's world and the seek tests
// build one each.
class SeekTraceWorld {
 public:
  explicit SeekTraceWorld(SimKeyboardWorld& keyboard);
  ~SeekTraceWorld();
  SeekTraceWorld(const SeekTraceWorld&) = delete;
  SeekTraceWorld& operator=(const SeekTraceWorld&) = delete;

  // Lays out the screens (the first one first; its frame's origin should be (0, 0)) and gives
  // each display its picture; `main` holds the key window.
  void setScreens(std::vector<Rect> frames, std::optional<std::size_t> main = 0);
  const std::vector<Screen>& screenList() const { return screenList_; }
  // Makes an application with one window frontmost: the window list, the workspace and an
  // accessibility tree (the fixture may be empty for a window without content).
  void frontWindow(Rect windowServerFrame, const std::string& children = "", bool focusInTextField = false);

  // Start-up: the keyboard pipeline (unless it runs already), then the per-application toggle
  // and the coordinator.
  void start();
  bool started() const { return vision_ != nullptr; }
  VisionManager& seek() { return *vision_; }
  ApplicationToggle& applicationToggle() { return *toggle_; }

  // The user holds these modifier keys: the window server knows, and the bar hears of it.
  void holdModifiers(EventFlags flags);
  EventFlags heldModifiers() const { return held_; }
  // A key typed into the entry bar with the held modifiers.
  void pressInBar(VirtualKeyCode keyCode, const std::string& characters = "");
  // Text typed into the entry bar, one key per character.
  void typeInBar(const std::string& text);

  void runUntilIdle() { keyboard.runtime.runUntilIdle(); }
  void advance(Duration by) { keyboard.runtime.advance(by); }

  SimKeyboardWorld& keyboard;
  SimScreens screens;
  SimDisplayCapture displays;
  SeekTraceRecognizer recognizer;
  SimAccessibility ax;
  // Observers of the pointer warps (windowServer.onWarp), the posted events
  // (poster.onPost) and the feedback texts (content.onFeedback).
  SeekTraceWindowServer windowServer;
  SimWorkspace workspace;
  AccessibilityServices services{ax, windowServer, workspace, keyboard.runtime.clock()};
  SimPointerEvents pointer;
  SimGlobalShortcuts shortcuts;
  SimKeyCharacters keyCharacters;
  SimOverlayWindows overlays;
  SimEntryBarViews bar;
  SeekTraceContentView content{bar.content};
  SeekTracePoster poster{keyboard.machine.poster()};

  static constexpr std::int32_t kFrontPid = 500;
  static constexpr const char* kFrontBundle = "com.example.front";

 private:
  std::vector<Screen> screenList_;
  EventFlags held_ = 0;
  std::unique_ptr<ApplicationToggle> toggle_;
  std::unique_ptr<SeekEnvironment> env_;
  std::unique_ptr<VisionManager> vision_;
};

}  // namespace quintrel
