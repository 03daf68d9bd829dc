/*
 * Gives the preferences tests a window on a test context whose outside effects are recorded.
 * PreferencesWorld wires settings, alerts, host, updates and keyboard control into one environment
 * and builds the window controller on it. A test seeds settings, calls open(), queues dialog
 * answers, runs an action and then reads the journal, the host's records or the shown alerts.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "backends/sim/ScriptedAlertPresenter.h"
#include "backends/sim/SimPreferencesWindowFactory.h"
#include "backends/sim/SimUpdateChecker.h"
#include "context/Context.h"
#include "preferences/KeyboardControl.h"
#include "preferences/PreferencesEnvironment.h"
#include "preferences/PreferencesHost.h"
#include "preferences/PreferencesWindowController.h"

namespace quintrel::testing {

// Records, in one list, what the controllers asked of the keyboard pipeline ("apply",
// "refresh") and the notifications they posted ("post presetsUpdated").
class Journal : public KeyboardControl {
 public:
  // Only these three notifications are recorded; others leave no trace. The callbacks keep a
  // pointer to this journal, so it must stay where it was built. Capturing name by value is
  // enough, as it points to a string literal.
  explicit Journal(NotificationCenter& center) {
    for (const char* name : {"updateEventMask", "presetsUpdated", "startDeviceListener"}) {
      subscriptions_.push_back(center.subscribe(
          name, [this, name](const Notification&) { entries.push_back(std::string("post ") + name); }));
    }
  }
  void applyKeyRemaps() override { entries.push_back("apply"); }
  void refreshListening() override { entries.push_back("refresh"); }

  std::vector<std::string> entries;

 private:
  // Declared after entries, so it is destroyed before the list its callbacks write to.
  std::vector<NotificationCenter::Subscription> subscriptions_;
};

class RecordingHost : public PreferencesHost {
 public:
  // The request is recorded even when the host is set to refuse it.
  bool setLaunchOnLogin(bool enabled) override {
    launchOnLoginRequests.push_back(enabled);
    return acceptsLaunchOnLogin;
  }
  void refreshStatusItem() override { ++statusItemRefreshes; }
  void setStatusItemImage(const std::string& name) override { statusItemImages.push_back(name); }

  bool acceptsLaunchOnLogin = true;
  std::vector<bool> launchOnLoginRequests;
  int statusItemRefreshes = 0;
  std::vector<std::string> statusItemImages;
};

// The preferences on a test context with recording collaborators: open() makes the window
// through the simulated toolkit and loads every tab.
struct PreferencesWorld {
  explicit PreferencesWorld(std::map<std::string, SettingValue> stored = {})
      : context(std::move(stored)) {}

  Defaults& defaults() { return context.defaults(); }
  SimPreferencesWindow& open() {
    window.show();
    return *windows.preferencesWindows.back();
  }
  void answer(std::size_t button) { alerts.enqueueAnswer({button, false}); }
  // Button positions in the dialogs, matching the titles OK and Cancel in that order.
  static constexpr std::size_t kOK = 0;
  static constexpr std::size_t kCancel = 1;

  // The order of these members matters: journal, updates and env are built from the context, env
  // also takes the collaborators above it, and window needs env and windows. Destruction runs in
  // reverse, so the controller goes first.
  TestContext context;
  BundleInfo bundle = context.bundle();
  ScriptedAlertPresenter alerts;
  Journal journal{context.notifications()};
  RecordingHost host;
  SimUpdateChecker updates{context.defaults().automaticUpdateChecks()};
  PreferencesEnvironment env{context.defaults(), context.hyperFlags(), context.notifications(),
                             context.logging(),  alerts,               journal,
                             host,               updates,              bundle};
  SimPreferencesWindowFactory windows;
  PreferencesWindowController window{env, windows};
};

inline const SettingValue kOn = std::int64_t{1};   // userEnabled
inline const SettingValue kOff = std::int64_t{2};  // userDisabled
// Turns a plain number such as 230 into the 64-bit integer that the setting value is made from.
inline SettingValue integer(std::int64_t value) { return value; }

}  // namespace quintrel::testing
