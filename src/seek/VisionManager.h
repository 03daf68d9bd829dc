#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "entrybar/EntryBar.h"
#include "entrybar/EntryBarDelegate.h"
#include "keyboard/ButtonStage.h"
#include "keyboard/EventFlags.h"
#include "keyboard/KeyPresser.h"
#include "keyboard/KeyboardHID.h"
#include "seek/AccessibilityParsing.h"
#include "seek/CaptureFilterType.h"
#include "seek/Clicker.h"
#include "seek/ExecutionType.h"
#include "seek/GlobalEventMonitor.h"
#include "seek/MatchExecutor.h"
#include "seek/OverlayUI.h"
#include "seek/ScreenCapture.h"
#include "seek/ScreenMatch.h"
#include "seek/SeekEnvironment.h"
#include "seek/SelectedMatch.h"
#include "seek/TextRecognition.h"
#include "seek/TextRecognitionDelegate.h"
#include "seek/WindowObservation.h"

namespace quintrel {

// Seek from the trigger to the click: opens the entry bar, captures and recognises the
// screens (or the front window) and reads the front window's accessibility text, searches the
// results on every pause in typing, highlights the matches per screen, lets the user move
// between them and change what confirming does with the modifier keys, and hands the chosen
// match to the executor. One for the life of the process. Main thread, except
// textRecognized, which may come from any thread.
class VisionManager final : public EntryBarDelegate, public TextRecognitionDelegate {
 public:
  static constexpr const char* kToggleShortcut = "toggleSeek";
  static constexpr const char* kKeyEventNotification = "keyEvent";
  // A scroll gesture's end waits this long before capturing again.
  static constexpr Duration kRecaptureAfterScroll{0.1};
  // A moved bar captures again once it has stayed put this long.
  static constexpr Duration kRecaptureAfterMove{0.4};
  // A capture started by the seek key's press serves the opening at its release this long.
  static constexpr std::uint64_t kPressCaptureLifetimeMilliseconds = 2000;

  explicit VisionManager(SeekEnvironment& env);
  ~VisionManager() override;
  VisionManager(const VisionManager&) = delete;
  VisionManager& operator=(const VisionManager&) = delete;

  // The triggers.
  void seekKey(ButtonStage stage);
  void toggle();
  void openSeek();

  void startCapture();
  void search(const std::string& text);
  void nextMatch();
  void previousMatch();
  void execute();

  // Drops two copies of one text: new matches meeting an accepted one are left out (a first
  // list is taken whole).
  static void merge(std::vector<TextMatch>& accepted, std::vector<TextMatch> added);
  // Higher on the screen first; equal heights keep their order.
  static void order(std::vector<TextMatch>& matches);
  // What confirming does with these modifier flags held; search without matches.
  static ExecutionType executionTypeFor(EventFlags flags, int totalMatches);

  // State, for the views and tests.
  EntryBar& entryBar() { return entryBar_; }
  OverlayUI& overlayUI() { return overlayUI_; }
  GlobalEventMonitor& scrollMonitor() { return scrollMonitor_; }
  const std::optional<SelectedMatch>& selected() const { return selected_; }
  const std::vector<std::shared_ptr<ScreenMatch>>& screenMatches() const { return screenMatches_; }
  int totalMatches() const { return totalMatches_; }
  bool scrolling() const { return scrolling_; }
  ExecutionType executionType() const { return executionType_; }
  const AccessibilityParsing::Mapping& axMapping() const { return axMapping_; }
  std::size_t storedScreenFilters() const { return screenObservations_.size(); }

  // EntryBarDelegate.
  void executeSelection() override { execute(); }
  void clearMatches() override;
  void matchChosen(const std::any&) override {}
  void matchHighlighted(int, int) override {}
  std::optional<EntryBarMatches> immediateMatches(const std::string& text, const std::string& oldText,
                                                  bool deletion) override;
  void reloadMatches(const std::string& text) override { search(text); }
  std::any view(const std::any&) override { return {}; }
  void entryBarClosed() override;
  void entryBarMoved() override;
  std::optional<EntryBarKeyEvent> handleKeyDown(const EntryBarKeyEvent& event) override;
  void searchButtonClicked() override {}
  void flagsChanged(const EntryBarKeyEvent& event) override;

  // TextRecognitionDelegate.
  void textRecognized(const RecognitionResult& result) override;

 private:
  // Where that screen's matches stand in the list; 0 when they are no longer in it.
  std::size_t screenPosition(const std::shared_ptr<ScreenMatch>& screen) const;
  static EntryBarOptions makeOptions(Defaults& defaults);
  std::vector<VirtualKeyCode> handledKeys() const;
  void updateSearchButton();
  void registerSeekKey();
  void typeToSeek(const ApplicationEvent& event);
  void startParse();
  void store(const RecognitionResult& result);
  void searchAllScreens(const std::string& text);
  void searchFrontWindow(const std::string& text);
  std::vector<TextMatch> accessibilityMatches(const std::string& text) const;
  void select(SelectedMatch match);
  void showFeedback();
  void clearShown();
  void draw(const ScreenMatch& screenMatch, bool withSelection);
  std::optional<Rect> barFrame() const;
  std::optional<Rect> barFrameOn(const Screen& screen) const;
  void setExecutionType(EventFlags flags);
  void scrolled(const PointerEvent& event);

  SeekEnvironment& env_;
  // Declaration order is construction order.
  TextRecognition textRecognition_;
  AccessibilityParsing accessibilityParsing_;
  ScreenCapture screenCapture_;
  OverlayUI overlayUI_;
  EntryBar entryBar_;
  GlobalEventMonitor scrollMonitor_;
  Clicker clicker_;
  KeyPresser keyPresser_;
  MatchExecutor executor_;

  // The strips of one recognition of a screen or window that have arrived.
  struct Strips {
    std::uint64_t capture = 0;
    // By strip; a strip not yet read again holds the older reading's lines.
    std::vector<std::optional<std::vector<TextObservation>>> parts;
    // An older reading cut into other strips, shown until the newer one has all of its own.
    std::optional<std::vector<TextObservation>> held;
    // Takes one strip; the lines to show now, or none when it is of an older reading.
    std::optional<std::vector<TextObservation>> add(const RecognitionResult& result);
    std::vector<TextObservation> lines() const;
  };
  std::map<std::pair<CaptureFilterType, std::uint64_t>, Strips> screenStrips_;
  std::map<CaptureFilterType, Strips> windowStrips_;
  // Per filter (visited basic first), per screen id.
  std::map<CaptureFilterType, std::map<std::uint64_t, std::vector<TextObservation>>> screenObservations_;
  std::map<CaptureFilterType, WindowObservation> frontWindowObservations_;
  AccessibilityParsing::Mapping axMapping_;
  std::optional<SelectedMatch> selected_;
  std::vector<std::shared_ptr<ScreenMatch>> screenMatches_;
  int totalMatches_ = 0;
  bool scrolling_ = false;
  ExecutionType executionType_ = ExecutionType::search;

  std::optional<HidUsage> seekKeyUsage_;
  // When the seek key's press started the capture its release would start.
  std::optional<std::uint64_t> capturedAtPress_;
  bool parsing_ = false;
  bool parseAgain_ = false;
  NotificationCenter::Subscription keyEvents_;
  NotificationCenter::Subscription seekKeyChanges_;
  NotificationCenter::Subscription modifierModeChanges_;
  NotificationCenter::Subscription semicolonChanges_;
  // Queued work checks this before touching the object.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace quintrel
