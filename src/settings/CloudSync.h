#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/BundleInfo.h"
#include "base/Runtime.h"
#include "logging/Logging.h"
#include "ports/AlertPresenter.h"
#include "ports/CloudKeyValueStore.h"
#include "settings/Config.h"
#include "settings/Defaults.h"

namespace quintrel {

// Keeps the synchronised settings in the user's cloud store as one configuration document:
// uploads it a while after local changes, and takes a document another machine uploaded
// (asking once, then newest wins by timestamp).
//
// Whoever assembles the program builds one and calls attach() once start-up has the store:
//
//   CloudSync sync(context.defaults(), context.runtime(), cloudStore, alerts,
//                  context.logging(), context.bundle(),
//                  [&context] { return context.startupComplete().load(); });
//   sync.attach();
//
// Building it installs the synchronised list and the upload hook in the registry; destroying
// it removes the hook. Everything runs on the main queue; the store's notices and settings
// set on other threads are handed over to it.
class CloudSync {
 public:
  // The store key of the document.
  static constexpr std::string_view kConfigKey = "config";
  // Posted on the notification centre, without an object, after a document was applied.
  static constexpr std::string_view kConfigImported = "configImported";
  static constexpr Duration kUploadDelay{5.0};
  static constexpr Duration kChangeCheckDelay{2.0};

  // The settings the preferences window edits, tab by tab in the order the tabs show them.
  static std::vector<std::string> preferenceKeys();

  CloudSync(Defaults& defaults, Runtime& runtime, CloudKeyValueStore& store,
            AlertPresenter& alerts, Logging& log, const BundleInfo& bundle,
            std::function<bool()> startupComplete,
            std::vector<std::string> synchronisedKeys = preferenceKeys());
  ~CloudSync();
  CloudSync(const CloudSync&) = delete;
  CloudSync& operator=(const CloudSync&) = delete;

  // Starts handling the store's notices of changes made elsewhere.
  void attach();

  // The document for the current settings; nothing when the bundle has no version or a
  // value cannot be encoded.
  std::optional<std::string> makeConfig();
  // Uploads the document 5 s after the last of a run of calls, when sync is switched on,
  // start-up has finished and no import is under way.
  void scheduleCloudUpload();
  // Writes the current document to the store now.
  void toCloud();
  // A notice from the store: handled 2 s after the last of a burst.
  void changesDetected(const CloudKeyValueChange& change);
  // Takes the store's document when the notice names it.
  void processChanges(const CloudKeyValueChange& change);

  bool importInProgress() const { return importInProgress_; }

 private:
  void apply(const Config& config);
  // Runs `task` on the main queue: now when already there, else handed over and dropped if
  // `alive` has expired by then (this object is gone).
  static void onMainQueue(Scheduler& main, const std::weak_ptr<int>& alive,
                          std::function<void()> task);

  Defaults& defaults_;
  Runtime& runtime_;
  CloudKeyValueStore& store_;
  AlertPresenter& alerts_;
  Logging& log_;
  const BundleInfo& bundle_;
  std::function<bool()> startupComplete_;

  bool importInProgress_ = false;
  WorkItemHandle pendingUpload_;
  WorkItemHandle pendingChangeCheck_;
  // The changed keys of the notices gathered for the pending check; absent while no notice
  // of the burst listed any.
  std::optional<std::set<std::string>> pendingChangedKeys_;
  NotificationCenter::Subscription storeSubscription_;
  // Work handed to the main queue holds a weak reference and does nothing once this is gone.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace quintrel
