/*
 * Two delayed jobs on the main queue drive the sync. A setter's hook reaches scheduleCloudUpload,
 * whose timer ends in toCloud, which writes what makeConfig built. A store notice reaches
 * changesDetected, whose timer ends in processChanges, which either hands the document to apply or
 * schedules an upload to replace it. importInProgress_ links the two paths: while it is set,
 * scheduleCloudUpload does nothing. The jobs use a raw this, so handed-over ones check lifetime_
 * and timed ones are cancelled by the destructor.
 */
#include "settings/CloudSync.h"

#include <algorithm>

#include "base/Precondition.h"
#include "logging/DateFormatter.h"
#include "settings/TwoButtonAlert.h"

namespace quintrel {

namespace {

// A date as the log shows dates: "2026-03-14 15:09:26 +0000".
std::string describe(Date date) {
  return DateFormatter().string(date, "yyyy-MM-dd HH:mm:ss Z", DateFormatter::TimeZone::utc());
}

}  // namespace

std::vector<std::string> CloudSync::preferenceKeys() {
  // launchOnLogin is left out on purpose: it stands for this machine's login-item
  // registration, which taking a value from another machine would not change.
  return {
      // Seek
      "seekRemapKeycode", "seekHoldMode", "seekOptions", "seekFrontmostOnly", "focusThenClick",
      "semicolonCycleSeek", "modifierSeekMode",
      // Hyper key
      "hyperFlags", "applyToClick", "applyToDrag", "applyToMove", "applyToScroll", "keyRemap",
      "physicalKeycode", "mehRemap", "mehKeycode", "oneSwipeFromTop", "gestures",
      "changeMenuBarIcon", "hapticFeedback",
      // Presets
      "capsLockRemapped", "capsLockKeycode", "executeQuickHyperKey", "quickHyperKeycode",
      "quickPressTimeout", "capsSpaceEnter", "capsWasdArrows", "capsHjklArrows",
      "applyHyperToCapsArrows", "capsHomeSymbol", "leftRightShiftToCaps", "doubleShiftToCaps",
      "shiftToBrace", "shiftToBraceSelection", "shiftDeleteToForward", "hyperDeleteToForward",
      "deleteToForward", "winRemap", "pasteRemapped", "pasteRemap", "homeEndLines",
      // Settings
      "autoRestartOnWake", "hideMenuBarIcon", "statusIcon", "automaticUpdateChecks",
  };
}

CloudSync::CloudSync(Defaults& defaults, Runtime& runtime, CloudKeyValueStore& store,
                     AlertPresenter& alerts, Logging& log, const BundleInfo& bundle,
                     std::function<bool()> startupComplete,
                     std::vector<std::string> synchronisedKeys)
    : defaults_(defaults),
      runtime_(runtime),
      store_(store),
      alerts_(alerts),
      log_(log),
      bundle_(bundle),
      startupComplete_(std::move(startupComplete)) {
  // Checked here because calling an empty std::function throws, and the first call would otherwise
  // come much later, from inside a setter's hook.
  QUINTREL_PRECONDITION(startupComplete_ != nullptr, "the sync needs the start-up flag");
  defaults_.setSynchronisedKeys(std::move(synchronisedKeys));
  // Setters call the hook on whatever thread set the value; the hook touches nothing of this
  // object off the main queue.
  defaults_.setSyncHook([this, &main = runtime_.mainQueue(),
                         alive = std::weak_ptr<int>(lifetime_)](const std::string&) {
    onMainQueue(main, alive, [this] { scheduleCloudUpload(); });
  });
}

CloudSync::~CloudSync() {
  defaults_.setSyncHook({});
  storeSubscription_.cancel();
  // The timed jobs capture this without checking lifetime_, so cancelling them is what keeps them
  // from running on a destroyed object.
  if (pendingUpload_) pendingUpload_->cancel();
  if (pendingChangeCheck_) pendingChangeCheck_->cancel();
}

void CloudSync::onMainQueue(Scheduler& main, const std::weak_ptr<int>& alive,
                            std::function<void()> task) {
  // Running at once matters during apply: a hook fired there on the main queue still sees
  // importInProgress_ set. If it were queued, it would run after the flag was cleared and schedule
  // an upload.
  if (main.isCurrent()) {
    task();
    return;
  }
  main.async([alive, task = std::move(task)] {
    // Checked when the task runs rather than when it is queued, since the object may be destroyed
    // in between.
    if (!alive.expired()) task();
  });
}

void CloudSync::attach() {
  storeSubscription_ = store_.observeExternalChanges(
      [this, &main = runtime_.mainQueue(),
       alive = std::weak_ptr<int>(lifetime_)](const CloudKeyValueChange& change) {
        onMainQueue(main, alive, [this, change] { changesDetected(change); });
      });
}

std::optional<std::string> CloudSync::makeConfig() {
  if (!bundle_.version) {
    log_.warning("No configuration document: the bundle has no version");
    return std::nullopt;
  }
  Config config;
  config.version = *bundle_.version;
  config.timestamp = runtime_.clock().now();
  // A key listed twice keeps its later value; both are the same setting anyway.
  for (Default& setting : defaults_.synchronisedDefaults()) {
    config.defaults[setting.key()] = setting.codableValue();
  }
  std::string error;
  auto text = config.encode(error);
  if (!text) log_.warning("No configuration document: " + error);
  return text;
}

void CloudSync::scheduleCloudUpload() {
  if (importInProgress_) return;
  if (!defaults_.iCloudSync().isOn() || !startupComplete_()) return;
  // Each call restarts the wait: changes at 0 s and 3 s give one upload at 8 s. The document is
  // built only when the timer fires, so it holds the values of that moment.
  if (pendingUpload_) pendingUpload_->cancel();
  pendingUpload_ = runtime_.mainQueue().asyncAfter(kUploadDelay, [this] {
    // The handle is dropped first because this job has already started and is no longer something
    // to cancel.
    pendingUpload_.reset();
    toCloud();
  });
}

void CloudSync::toCloud() {
  const auto text = makeConfig();
  if (!text) return;
  log_.info("toCloud " + describe(runtime_.clock().now()));
  store_.setString(std::string(kConfigKey), *text);
}

void CloudSync::changesDetected(const CloudKeyValueChange& change) {
  if (pendingChangeCheck_) pendingChangeCheck_->cancel();
  // One check for the whole burst, over every key any notice of it named, so a later notice
  // about other keys cannot hide a new document.
  if (change.changedKeys) {
    // Keys add up over the burst: a notice naming "config" followed by one naming another key
    // leaves both in the set. A notice without a list restarts the timer but adds nothing.
    if (!pendingChangedKeys_) pendingChangedKeys_.emplace();
    pendingChangedKeys_->insert(change.changedKeys->begin(), change.changedKeys->end());
  }
  pendingChangeCheck_ = runtime_.mainQueue().asyncAfter(kChangeCheckDelay, [this] {
    pendingChangeCheck_.reset();
    CloudKeyValueChange gathered;
    if (pendingChangedKeys_) {
      gathered.changedKeys.emplace(pendingChangedKeys_->begin(), pendingChangedKeys_->end());
    }
    // Emptied before processing, so keys from notices that arrive later belong to the next burst.
    pendingChangedKeys_.reset();
    processChanges(gathered);
  });
}

void CloudSync::processChanges(const CloudKeyValueChange& change) {
  // The document is taken once however often the notice names it.
  if (!change.changedKeys ||
      std::find(change.changedKeys->begin(), change.changedKeys->end(), kConfigKey) ==
          change.changedKeys->end()) {
    return;
  }
  const auto text = store_.string(std::string(kConfigKey));
  if (!text) return;
  std::string error;
  const auto config = Config::decode(*text, error);
  if (!config) {
    log_.warning("Ignoring the cloud configuration: " + error);
    return;
  }
  log_.info("Incoming cloudConfigTimestamp: " + describe(config->timestamp));

  const auto lastCloudSync = defaults_.lastCloudSync().value();
  bool take = false;
  // With no earlier sync there is no time to compare against, so the user chooses. Any answer but
  // the first button keeps the local settings and goes on to the upload below.
  if (!lastCloudSync) {
    take = TwoButtonAlert::run(alerts_, "Existing iCloud Configuration",
                               "Do you want to import your existing iCloud configuration?", "Yes",
                               "No, upload my current configuration") == AlertChoice::first;
  } else {
    log_.info("lastCloudSync: " + describe(*lastCloudSync));
    // Strictly newer only: with a last sync at 100, a document stamped 101 is taken and one
    // stamped 100 is not, so a document already applied is not applied again.
    take = config->timestamp > *lastCloudSync;
  }
  if (take) {
    apply(*config);
  } else {
    log_.info("overriding existing cloud config");
    // This goes through the usual conditions and delay, so nothing is sent while sync is switched
    // off or start-up is unfinished.
    scheduleCloudUpload();
  }
}

void CloudSync::apply(const Config& config) {
  // The flag stays set through the imports, the notification and the timestamp write, so a setting
  // changed on this thread in the meantime does not send the document back to the store.
  importInProgress_ = true;
  for (Default& setting : defaults_.synchronisedDefaults()) {
    const auto value = config.defaults.find(setting.key());
    // A setting the document does not mention keeps its local value, and document keys outside the
    // synchronised list are never looked up.
    if (value != config.defaults.end()) setting.importCodable(value->second);
  }
  defaults_.notifications().post(std::string(kConfigImported));
  // Stores the document's own time, not the local clock's, because processChanges compares it with
  // the timestamps of later documents.
  defaults_.lastCloudSync().set(config.timestamp);
  importInProgress_ = false;
}

}  // namespace quintrel
