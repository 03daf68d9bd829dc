/*
 * Works out whether the program is off for the frontmost application and announces it. Activation
 * notifications and refreshFrontApp both lead to setFrontApp, which records the application and
 * calls recompute; that posts only when the state flips. disableForFrontApp and enableForFrontApp
 * edit the list of the current mode, save it, and set and post the state themselves.
 */
#include "seek/ApplicationToggle.h"

#include <nlohmann/json.hpp>

namespace quintrel {

ApplicationToggle::ApplicationToggle(Runtime& runtime, Workspace& workspace, Defaults& defaults, Logging& log)
    : runtime_(runtime), workspace_(workspace), defaults_(defaults), log_(log) {
  activation_ = workspace_.notifications().subscribe(
      Workspace::kDidActivateApplication, [this](const Notification& note) { receiveFrontAppChange(note); });
  disabledApps_ = load(defaults_.disabledApps(), "disabledApps");
  enabledApps_ = load(defaults_.enabledApps(), "enabledApps");
  // In memory only; it is saved with the next change of the list.
  disabledApps_.insert(kLoginWindow);
  // Comes after both lists are loaded, because recompute looks the application up in them.
  refreshFrontApp();
}

std::set<std::string> ApplicationToggle::load(StringDefault& setting, const char* key) {
  const std::optional<std::string> stored = setting.value();
  if (!stored) return {};
  // With exceptions off, malformed text yields a discarded value that is not an array, so it takes
  // the same warning path as valid JSON of the wrong kind.
  const nlohmann::json parsed = nlohmann::json::parse(*stored, nullptr, /*allow_exceptions=*/false);
  std::set<std::string> apps;
  bool usable = parsed.is_array();
  if (usable) {
    for (const auto& item : parsed) {
      if (!item.is_string()) {
        // One wrong entry rejects the whole list: ["a", 5] loads as empty, not as "a".
        usable = false;
        break;
      }
      apps.insert(item.get<std::string>());
    }
  }
  if (!usable) {
    log_.warning(std::string("Setting ") + key +
                 " is not a JSON array of bundle identifiers; starting with an empty list.");
    return {};
  }
  return apps;
}

void ApplicationToggle::save(StringDefault& setting, const std::set<std::string>& apps) {
  const nlohmann::json array(apps);
  // Invalid UTF-8 in an identifier cannot be encoded; nothing is written then.
  std::string text;
  try {
    text = array.dump();
  } catch (const nlohmann::json::exception& error) {
    log_.warning(std::string("Could not encode the application list: ") + error.what());
    return;
  }
  setting.set(text);
}

bool ApplicationToggle::allowListMode() const { return defaults_.whitelist().isOn(); }

void ApplicationToggle::post(bool off) { runtime_.notifications().post(kNotification, off); }

void ApplicationToggle::recompute() {
  bool off = false;
  if (frontAppId_) {
    // Allow-list mode is off unless listed, block-list mode is off if listed. An empty allow list
    // therefore switches the program off for every application with an identifier; one without an
    // identifier leaves it on.
    off = allowListMode() ? !enabledApps_.count(*frontAppId_) : disabledApps_.count(*frontAppId_) > 0;
  }
  // Moving between two applications with the same state posts nothing, so observers hear only real
  // changes.
  if (off == disabledForApp_) return;
  disabledForApp_ = off;
  post(off);
}

void ApplicationToggle::setFrontApp(const RunningApplication& app) {
  frontAppId_ = app.bundleIdentifier;
  frontAppName_ = app.localizedName;
  recompute();
}

void ApplicationToggle::receiveFrontAppChange(const Notification& note) {
  // The pointer form of any_cast gives null for a payload of another type instead of throwing.
  const auto* app = std::any_cast<RunningApplication>(&note.object);
  if (!app) return;
  setFrontApp(*app);
}

void ApplicationToggle::refreshFrontApp() {
  const std::optional<RunningApplication> app = workspace_.frontmostApplication();
  if (!app) return;
  if (app->bundleIdentifier == frontAppId_) return;
  setFrontApp(*app);
}

void ApplicationToggle::disableForFrontApp() {
  // The lists hold bundle identifiers, so an application without one cannot be entered.
  if (!frontAppId_) return;
  if (allowListMode()) {
    enabledApps_.erase(*frontAppId_);
    save(defaults_.enabledApps(), enabledApps_);
  } else {
    disabledApps_.insert(*frontAppId_);
    save(defaults_.disabledApps(), disabledApps_);
  }
  // Set directly, since the edit above already decides the outcome. The post goes out even if the
  // program was off before, unlike in recompute.
  disabledForApp_ = true;
  post(true);
}

void ApplicationToggle::enableForFrontApp() {
  if (!frontAppId_) return;
  if (allowListMode()) {
    enabledApps_.insert(*frontAppId_);
    save(defaults_.enabledApps(), enabledApps_);
  } else {
    disabledApps_.erase(*frontAppId_);
    save(defaults_.disabledApps(), disabledApps_);
  }
  disabledForApp_ = false;
  post(false);
}

}  // namespace quintrel
