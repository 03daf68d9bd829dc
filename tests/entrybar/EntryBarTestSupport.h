#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/sim/SimEntryBarViews.h"
#include "base/Runtime.h"
#include "entrybar/EntryBar.h"
#include "entrybar/EntryBarDelegate.h"

namespace quintrel::testing {

inline std::string describe(const std::any& value) {
  if (const int* number = std::any_cast<int>(&value)) return std::to_string(*number);
  return value.has_value() ? "?" : "none";
}

// Writes every call as one line, so a test compares the whole conversation at once.
class RecordingDelegate : public EntryBarDelegate {
 public:
  std::vector<std::string> calls;
  std::function<std::optional<EntryBarMatches>(const std::string&)> immediate;
  bool consumeHandledKeys = true;

  void executeSelection() override { calls.push_back("executeSelection"); }
  void clearMatches() override { calls.push_back("clearMatches"); }
  void matchChosen(const std::any& match) override {
    calls.push_back("matchChosen " + describe(match));
  }
  void matchHighlighted(int row, int previous) override {
    calls.push_back("matchHighlighted " + std::to_string(row) + " " + std::to_string(previous));
  }
  std::optional<EntryBarMatches> immediateMatches(const std::string& text,
                                                  const std::string& oldText,
                                                  bool deletion) override {
    calls.push_back("immediateMatches " + text + " " + oldText + (deletion ? " deletion" : ""));
    return immediate ? immediate(text) : std::nullopt;
  }
  void reloadMatches(const std::string& text) override { calls.push_back("reloadMatches " + text); }
  std::any view(const std::any& match) override { return "view " + describe(match); }
  void entryBarClosed() override { calls.push_back("entryBarClosed"); }
  void entryBarMoved() override { calls.push_back("entryBarMoved"); }
  std::optional<EntryBarKeyEvent> handleKeyDown(const EntryBarKeyEvent& event) override {
    calls.push_back("handleKeyDown " + std::to_string(event.keyCode));
    return consumeHandledKeys ? std::nullopt : std::optional<EntryBarKeyEvent>(event);
  }
  void searchButtonClicked() override { calls.push_back("searchButtonClicked"); }
  void flagsChanged(const EntryBarKeyEvent& event) override {
    calls.push_back("flagsChanged " + std::to_string(event.flags));
  }

  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

inline EntryBarScreen screen(std::string id, double x, double width, double height) {
  // A 25-point menu bar on top of each screen.
  return EntryBarScreen{std::move(id), {{x, 0}, {width, height}}, {{x, 0}, {width, height - 25}}};
}

inline std::vector<std::any> numbers(int count) {
  std::vector<std::any> values;
  for (int i = 0; i < count; ++i) values.emplace_back(i);
  return values;
}

// A bar on simulated views with a recording delegate, on virtual time that starts well after
// the reference date so the first list reload is not throttled. Tables build one per case.
struct EntryBarHarness {
  EntryBarHarness() : runtime(Date{1000}) { sim.screens.setMainScreen(screen("left", 0, 1440, 900)); }

  EntryBar& make(const std::function<void(EntryBarOptions&)>& configure = {}) {
    EntryBarOptions options;
    options.delegate = &delegate;
    if (configure) configure(options);
    bar = std::make_unique<EntryBar>(std::move(options), runtime, sim.views());
    return *bar;
  }

  // Shows the bar and lets the reload it asks for run.
  void showAndSettle() {
    bar->show();
    runtime.advance(Duration(0.2));
    delegate.take();
  }

  ManualRuntime runtime;
  SimEntryBarViews sim;
  RecordingDelegate delegate;
  std::unique_ptr<EntryBar> bar;
};

class EntryBarTest : public ::testing::Test, public EntryBarHarness {};

}  // namespace quintrel::testing
