/*
 * Checks CloudSync against a simulated cloud store, on a clock that moves only when a test
 * advances it. The CloudSyncTest cases build a Machine, prepare settings, create the sync with
 * makeSync() or makeUploadingSync(), then change settings or deliver a document and advance the
 * clock. Two waits decide the order of steps: local changes are uploaded after 5 s without
 * another, and store notices are handled after 2 s without another. An incoming document is
 * compared with lastCloudSync, which takes the timestamp of a document that is imported. Results
 * are read back from the settings, the uploads, the alerts shown and the log lines.
 */
#include "settings/CloudSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/sim/ScriptedAlertPresenter.h"
#include "backends/sim/SimCloudKeyValueStore.h"
#include "backends/sim/SimSystemLog.h"
#include "settings/MemorySettingsStore.h"

namespace quintrel {
using namespace std::chrono_literals;

namespace {

// 2025-12-10 08:00:00 UTC.
constexpr double kStart = 787046400.0;

// A document as another machine would upload it.
std::string document(double timestamp, nlohmann::json values) {
  // The version differs from the 214 of Machine's own bundle, and documents built here are still
  // imported, so a different version does not stop an import. The timestamp is in seconds since
  // 2001-01-01 UTC, like kStart.
  return nlohmann::json{{"bundleId", "com.vantorel.Quintrel"},
                        {"version", "300"},
                        {"timestamp", timestamp},
                        {"defaults", std::move(values)}}
      .dump();
}

// A machine on virtual time with its settings, a cloud store shared with "another machine",
// an alert presenter that answers as told, and the log lines written.
struct Machine {
  // The output callback holds this, as does the start-up callback in makeSync(), so a Machine must
  // stay where it was built.
  Machine() {
    auto console = std::make_shared<ConsoleDestination>(runtime, systemLog);
    // Lines carry the bare message, which lets logged() compare whole lines without a time or
    // level in front.
    console->format = "$M";
    // Lines have to be in the vector by the time a test looks for them, so none may wait on
    // another thread.
    console->asynchronously = false;
    console->standardOutput = [this](std::string_view line) { lines.emplace_back(line); };
    log.addDestination(console);
  }

  void makeSync(std::vector<std::string> keys = CloudSync::preferenceKeys()) {
    // The start-up state is passed as a callback, so the sync can ask for its current value
    // instead of keeping the one from construction.
    sync = std::make_unique<CloudSync>(defaults, runtime, cloud, alerts, log, bundle,
                                       [this] { return startupComplete; }, std::move(keys));
    sync->attach();
  }

  // Switches uploads on and sets up the sync with the given list.
  void makeUploadingSync(std::vector<std::string> keys = CloudSync::preferenceKeys()) {
    // The switch is set before the sync exists, so this write cannot count as a local change that
    // starts an upload.
    defaults.iCloudSync().set(OptionalBool::userEnabled);
    makeSync(std::move(keys));
  }

  // Another machine uploads `text`; the notice is handled after its 2 s of quiet.
  void receive(const std::string& text) {
    // Any answer to an alert must be queued before this call, because the document is handled
    // inside advance().
    cloud.receiveFromElsewhere("config", text);
    runtime.advance(CloudSync::kChangeCheckDelay);
  }

  // Documents that arrive from elsewhere are not among writes(), so this counts only what this
  // machine uploaded.
  std::size_t uploadCount() const { return cloud.writes().size(); }
  bool logged(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Matches by prefix because these lines end in a time that the caller does not want to spell
  // out.
  std::size_t loggedStartingWith(const std::string& prefix) const {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.starts_with(prefix); });
  }

  ManualRuntime runtime{Date{kStart}};
  SimSystemLog systemLog;
  // Declared before log, and so destroyed after it, because the console callback appends here.
  std::vector<std::string> lines;
  Logging log{runtime};
  MemorySettingsStore settingsStore;
  Defaults defaults{runtime.notifications(), settingsStore};
  SimCloudKeyValueStore cloud;
  ScriptedAlertPresenter alerts;
  BundleInfo bundle{"Quintrel", "Quintrel", "quintrel", "com.vantorel.Quintrel", "2.1", "214"};
  bool startupComplete = true;
  // Declared last so that it is destroyed first, while the settings, runtime, store, alerts and
  // log it was given still exist.
  std::unique_ptr<CloudSync> sync;
};

// Compares the whole text, so a change in spacing, member order or number format fails here.
// Settings never written, such as physicalKeycode with 57, appear with their effective value.
TEST(CloudSyncTest, DocumentHasTheExactFormat) {
  Machine m;
  m.defaults.lastCloudSync().set(Date{1000.5});
  m.defaults.quickPressTimeout().set(0.3f);
  m.defaults.keyRemap().set(OptionalBool::userEnabled);
  m.defaults.hideMenuBarIcon().set(true);
  // 0.25 has an exact binary form, so the timestamp prints as 787046400.25 without trailing
  // digits.
  m.runtime.advance(0.25s);
  // One of each class; a nil string has no member at all; unknown keys are left out.
  m.makeSync({"quickPressTimeout", "physicalKeycode", "keyRemap", "hideMenuBarIcon",
            "doubleShiftTime", "lastVersion", "lastCloudSync", "noSuchKey"});

  // Members come out sorted by name, whatever the order of the key list. The version is the
  // bundle's last field, 214, and not its 2.1.
  EXPECT_EQ(m.sync->makeConfig(), R"({
  "bundleId": "com.vantorel.Quintrel",
  "defaults": {
    "doubleShiftTime": {
      "double": 0.4
    },
    "hideMenuBarIcon": {
      "bool": true
    },
    "keyRemap": {
      "int": 1
    },
    "lastCloudSync": {
      "date": 1000.5
    },
    "lastVersion": {},
    "physicalKeycode": {
      "int": 57
    },
    "quickPressTimeout": {
      "float": 0.3
    }
  },
  "timestamp": 787046400.25,
  "version": "214"
})");
}

// Covers both reasons for having no document: first through a direct call to makeConfig(), then
// through an upload that comes due and writes nothing.
TEST(CloudSyncTest, NoDocumentWithoutBundleVersionOrWithUnencodableText) {
  Machine m;
  m.defaults.lastVersion().set(std::string("\xff\xfe"));
  m.makeUploadingSync({"lastVersion"});
  EXPECT_FALSE(m.sync->makeConfig().has_value());
  EXPECT_TRUE(m.logged("No configuration document: a setting holds text that is not valid UTF-8"));

  // The sync already exists here, and the log line expected below shows that it sees the version
  // disappear.
  m.bundle.version.reset();
  // Valid text leaves the missing version as the only obstacle. The same write is also the local
  // change that starts the upload wait, since lastVersion is the one key in this sync's list.
  m.defaults.lastVersion().set(std::string("ok"));
  m.runtime.advance(CloudSync::kUploadDelay);
  EXPECT_EQ(m.uploadCount(), 0u);
  EXPECT_TRUE(m.logged("No configuration document: the bundle has no version"));
}

// Each change restarts the wait. The changes come at 0 s and 3 s, so the upload is due at 3 + 5 =
// 8 s and not at 5 s.
TEST(CloudSyncTest, LocalChangesUploadOnceFiveSecondsAfterTheLast) {
  Machine m;
  m.makeUploadingSync();
  m.defaults.physicalKeycode().set(36);
  m.runtime.advance(3.0s);
  m.defaults.capsWasdArrows().set(OptionalBool::userEnabled);
  // The clock is now at 7.9 s, well past 5 s after the first change but 0.1 s short of 5 s after
  // the second.
  m.runtime.advance(4.9s);
  EXPECT_EQ(m.uploadCount(), 0u);
  m.runtime.advance(0.1s);
  ASSERT_EQ(m.uploadCount(), 1u);
  EXPECT_TRUE(m.logged("toCloud 2025-12-10 08:00:08 +0000"));

  const auto [key, text] = m.cloud.writes()[0];
  EXPECT_EQ(key, "config");
  std::string error;
  const auto config = Config::decode(text, error);
  ASSERT_TRUE(config.has_value()) << error;
  // The document is stamped with the moment of the upload, not with that of either change.
  EXPECT_EQ(config->timestamp, Date{kStart + 8.0});
  EXPECT_EQ(config->defaults.at("physicalKeycode").intValue, 36);
  EXPECT_EQ(config->defaults.at("capsWasdArrows").intValue, 1);
  // An upload carries every key in the list, not just the two that changed.
  EXPECT_EQ(config->defaults.size(), CloudSync::preferenceKeys().size());

  // A minute without changes shows that uploads are not repeated on a timer.
  m.runtime.advance(60s);
  EXPECT_EQ(m.uploadCount(), 1u);
}

// An upload needs all three conditions. Only the first row meets them, and each other row breaks
// exactly one. An undefined switch counts as not on.
TEST(CloudSyncTest, UploadsWaitForTheSwitchStartUpAndASynchronisedKey) {
  const struct {
    const char* name;
    OptionalBool iCloudSync;
    bool startupComplete;
    bool synchronisedKey;
    bool uploads;
  } cases[] = {
      {"on", OptionalBool::userEnabled, true, true, true},
      {"undefined", OptionalBool::undefined, true, true, false},
      {"off", OptionalBool::userDisabled, true, true, false},
      {"starting", OptionalBool::userEnabled, false, true, false},
      {"other key", OptionalBool::userEnabled, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    machine.defaults.iCloudSync().set(c.iCloudSync);
    machine.startupComplete = c.startupComplete;
    machine.makeSync();
    if (c.synchronisedKey) {
      // The default is 2, so 16 is a real change of value.
      machine.defaults.gestures().set(16);
    } else {
      machine.defaults.launchOnLogin().set(true);
    }
    // Twice the upload delay, so an upload that was merely late would still be counted.
    machine.runtime.advance(10s);
    EXPECT_EQ(machine.uploadCount(), c.uploads ? 1u : 0u);
  }
}

// A new Machine has no lastCloudSync, and that is what makes the sync ask. The second document
// finds one and is judged by its timestamp alone.
TEST(CloudSyncTest, FirstDocumentAsksBeforeImporting) {
  Machine m;
  m.makeUploadingSync();
  int imported = 0;
  // Whoever refreshes after an import may write settings; that must not upload.
  auto observer = m.runtime.notifications().subscribe("configImported", [&](const Notification&) {
    ++imported;
    // This write happens while the import is being announced. If the sync took it for a local
    // change, an upload would follow 5 s later and fail the count below.
    m.defaults.hideMenuBarIcon().set(true);
  });
  // Button 0 is the first title, "Yes".
  m.alerts.enqueueAnswer({.button = 0});
  m.receive(document(kStart - 100, {{"physicalKeycode", {{"int", 36}}},
                                  {"quickPressTimeout", {{"float", 0.25}}},
                                  {"winRemap", {{"int", 1}}}}));

  ASSERT_EQ(m.alerts.shown().size(), 1u);
  const AlertRequest question = m.alerts.shown()[0];
  EXPECT_EQ(question.message, "Existing iCloud Configuration");
  EXPECT_EQ(question.informativeText, "Do you want to import your existing iCloud configuration?");
  EXPECT_EQ(question.style, AlertStyle::warning);
  EXPECT_EQ(question.buttonTitles,
            (std::vector<std::string>{"Yes", "No, upload my current configuration"}));
  EXPECT_FALSE(question.showsSuppressionCheckbox);

  EXPECT_EQ(m.defaults.physicalKeycode().value(), 36);
  // Reads the store directly, to show that the import was saved and not just held in the setting's
  // cache.
  EXPECT_EQ(m.settingsStore.integerValue("physicalKeycode"), 36);
  EXPECT_EQ(m.defaults.quickPressTimeout().value(), 0.25f);
  EXPECT_EQ(m.defaults.winRemap().value(), OptionalBool::userEnabled);
  EXPECT_EQ(imported, 1);
  // The document's own timestamp is recorded, not the time of the import, so later documents are
  // compared on the sender's clock.
  EXPECT_EQ(m.defaults.lastCloudSync().value(), Date{kStart - 100});
  EXPECT_FALSE(m.sync->importInProgress());
  EXPECT_TRUE(m.logged("Incoming cloudConfigTimestamp: 2025-12-10 07:58:20 +0000"));
  // The import itself changed three settings. These 10 s would bring out an upload started by them
  // or by the observer.
  m.runtime.advance(10s);
  EXPECT_EQ(m.uploadCount(), 0u);

  // Once a m.document was taken, the next newer one is taken without asking.
  m.receive(document(kStart, {{"physicalKeycode", {{"int", 40}}}}));
  EXPECT_EQ(m.alerts.shown().size(), 1u);
  EXPECT_EQ(m.defaults.physicalKeycode().value(), 40);
  EXPECT_TRUE(m.logged("lastCloudSync: 2025-12-10 07:58:20 +0000"));
}

// Choosing the second button keeps the local settings and leaves lastCloudSync empty. The question
// appears even with the switch undefined; the switch decides only whether this machine's settings
// are then uploaded.
TEST(CloudSyncTest, DecliningTheFirstDocumentUploadsOnlyWhenSyncIsOn) {
  for (const auto iCloudSync : {OptionalBool::userEnabled, OptionalBool::undefined}) {
    Machine machine;
    machine.defaults.iCloudSync().set(iCloudSync);
    machine.makeSync();
    machine.alerts.enqueueAnswer({.button = 1});
    machine.receive(document(kStart, {{"physicalKeycode", {{"int", 36}}}}));

    EXPECT_EQ(machine.defaults.physicalKeycode().value(), 57);
    EXPECT_FALSE(machine.defaults.lastCloudSync().value().has_value());
    EXPECT_TRUE(machine.logged("overriding existing cloud config"));
    machine.runtime.advance(CloudSync::kUploadDelay);
    EXPECT_EQ(machine.uploadCount(), iCloudSync == OptionalBool::userEnabled ? 1u : 0u);
  }
}

// Only a strictly newer document is taken. An equal or older one is refused, and this machine
// uploads its own settings over it.
TEST(CloudSyncTest, NewestDocumentWins) {
  const struct {
    const char* name;
    double timestamp;
    bool applied;
  } cases[] = {
      {"newer", kStart + 1, true},
      {"same", kStart, false},
      {"older", kStart - 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    // With a lastCloudSync in place the sync has no reason to ask, so the timestamps alone decide.
    machine.defaults.lastCloudSync().set(Date{kStart});
    machine.makeUploadingSync();
    machine.receive(document(c.timestamp, {{"mehKeycode", {{"int", 230}}}}));

    EXPECT_TRUE(machine.alerts.shown().empty());
    EXPECT_EQ(machine.defaults.mehKeycode().value(), c.applied ? 230 : 57);
    EXPECT_EQ(machine.defaults.lastCloudSync().value(), Date{c.applied ? c.timestamp : kStart});
    EXPECT_EQ(machine.logged("overriding existing cloud config"), !c.applied);
    machine.runtime.advance(CloudSync::kUploadDelay);
    // Taking the document causes no upload. Refusing it causes one, after the usual delay.
    EXPECT_EQ(machine.uploadCount(), c.applied ? 0u : 1u);
  }
}

// Unfit values are skipped one by one and the rest of the document still counts. The upload switch
// is never turned on here, so imports do not depend on it.
TEST(CloudSyncTest, ImportTakesOnlyValuesThatFitTheirSettings) {
  Machine m;
  m.defaults.lastCloudSync().set(Date{kStart});
  m.defaults.hideMenuBarIcon().set(false);
  // 53 is not the default of 57, so a reset of this absent key would be noticed.
  m.defaults.quickHyperKeycode().set(53);
  m.makeSync();
  m.receive(document(kStart + 1,
                   {
                       // A member of another type than the setting's changes nothing.
                       {"hideMenuBarIcon", {{"string", "true"}}},
                       {"physicalKeycode", {{"float", 36.0}}},
                       {"keyRemap", {{"bool", true}}},
                       // A raw value naming no case gives the setting's default.
                       {"pasteRemap", {{"int", 9}}},
                       // Not synchronised here: ignored.
                       {"launchOnLogin", {{"bool", true}}},
                       {"unknownKey", {{"int", 1}}},
                       // quickHyperKeycode is absent and keeps its value.
                   }));

  // The document counts as imported even though most of its values were passed over, so its
  // timestamp is recorded.
  EXPECT_EQ(m.defaults.lastCloudSync().value(), Date{kStart + 1});
  EXPECT_FALSE(m.defaults.hideMenuBarIcon().value());
  EXPECT_EQ(m.defaults.physicalKeycode().value(), 57);
  EXPECT_EQ(m.defaults.keyRemap().value(), OptionalBool::undefined);
  EXPECT_EQ(m.defaults.pasteRemap().value(), PasteRemap::right);
  EXPECT_FALSE(m.defaults.launchOnLogin().value());
  EXPECT_EQ(m.defaults.quickHyperKeycode().value(), 53);
  // An effective value of 57 could also come from a stored 57 or 0. The empty store shows that
  // nothing was written for the refused value.
  EXPECT_FALSE(m.settingsStore.value("physicalKeycode").has_value());
  EXPECT_FALSE(m.settingsStore.value("launchOnLogin").has_value());
}

// A document that fails to decode is dropped whole. The second one holds a valid gestures value
// beside a float of 1e39, beyond the float range of about 3.4e38, and gestures still keeps its 2.
TEST(CloudSyncTest, UnreadableDocumentChangesNothing) {
  Machine m;
  m.defaults.lastCloudSync().set(Date{kStart});
  m.makeUploadingSync();
  const std::string bad[] = {
      "{ not json",
      document(kStart + 1, {{"gestures", {{"int", 16}}}, {"quickPressTimeout", {{"float", 1e39}}}}),
  };
  for (const auto& text : bad) m.receive(text);

  EXPECT_EQ(m.defaults.gestures().value(), 2);
  EXPECT_EQ(m.defaults.quickPressTimeout().value(), 1.0f);
  EXPECT_EQ(m.defaults.lastCloudSync().value(), Date{kStart});
  EXPECT_TRUE(m.alerts.shown().empty());
  EXPECT_TRUE(m.logged("Ignoring the cloud configuration: not JSON text"));
  EXPECT_TRUE(m.logged(
      "Ignoring the cloud configuration: defaults.quickPressTimeout: float is out of range"));
  m.runtime.advance(10s);
  // Unlike a document that is merely too old, an unreadable one does not cause an upload over it.
  EXPECT_EQ(m.uploadCount(), 0u);
}

TEST(CloudSyncTest, StoreNoticesAreHandledOnceTwoSecondsAfterABurst) {
  Machine m;
  m.defaults.lastCloudSync().set(Date{kStart});
  m.makeSync();
  // Only places the text in the store. The notices are sent by hand below, so their contents and
  // timing can be chosen.
  m.cloud.setFromElsewhere("config", document(kStart + 1, {{"mehKeycode", {{"int", 230}}}}));

  // Notices that do not name the m.document, or name no keys at all, do nothing.
  m.cloud.announceExternalChange({std::vector<std::string>{"other"}});
  m.cloud.announceExternalChange({std::nullopt});
  m.runtime.advance(5s);
  EXPECT_EQ(m.defaults.mehKeycode().value(), 57);
  // Without this line in the log, the document was not even examined.
  EXPECT_EQ(m.loggedStartingWith("Incoming cloudConfigTimestamp"), 0u);

  // A burst is handled once, 2 s after its last notice, and a later notice about other keys
  // does not hide the m.document named earlier.
  m.cloud.announceExternalChange({std::vector<std::string>{"config", "config"}});
  m.runtime.advance(1.5s);
  m.cloud.announceExternalChange({std::vector<std::string>{"other"}});
  // The clock is 3.4 s past the first notice and 1.9 s past the second. Nothing has been handled,
  // so the second notice restarted the wait even though it named another key.
  m.runtime.advance(1.9s);
  EXPECT_EQ(m.defaults.mehKeycode().value(), 57);
  m.runtime.advance(0.1s);
  EXPECT_EQ(m.defaults.mehKeycode().value(), 230);
  EXPECT_EQ(m.loggedStartingWith("Incoming cloudConfigTimestamp"), 1u);
  // A second pass over the same document would find its timestamp equal to lastCloudSync and log
  // this line.
  EXPECT_FALSE(m.logged("overriding existing cloud config"));
}

TEST(CloudSyncTest, SettingsSetOnOtherThreadsUploadThroughTheMainQueue) {
  Machine m;
  m.makeUploadingSync();
  std::thread input([&m] { m.defaults.applyToDrag().set(OptionalBool::userEnabled); });
  // Joining first makes sure the setting has changed before the clock moves. The upload itself
  // then runs from advance() on the test's thread.
  input.join();
  m.runtime.advance(CloudSync::kUploadDelay);
  EXPECT_EQ(m.uploadCount(), 1u);
}

// Destroys the sync with an upload and a notice both waiting, then causes one more of each. A
// callback that outlived the sync would use a destroyed object.
TEST(CloudSyncTest, NothingRunsForASyncThatIsGone) {
  Machine m;
  m.makeUploadingSync();
  m.defaults.gestures().set(16);
  m.cloud.receiveFromElsewhere("config", document(kStart, {}));
  m.sync.reset();
  m.defaults.gestures().set(2);
  m.cloud.announceExternalChange({std::vector<std::string>{"config"}});
  m.runtime.advance(10s);
  EXPECT_EQ(m.uploadCount(), 0u);
  // lastCloudSync is empty, so handling the document would have shown the import question.
  EXPECT_TRUE(m.alerts.shown().empty());
}

TEST(CloudSyncKeysTest, PreferenceKeysAreRegistryMembersListedOnce) {
  const auto keys = CloudSync::preferenceKeys();
  // A set drops duplicates, so equal sizes mean that no key is listed twice.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
  for (const auto& key : keys) {
    EXPECT_NE(Defaults::describe(key), nullptr) << key;
  }
  // The m.sync's own state never travels.
  for (const char* own : {"iCloudSync", "lastCloudSync", "launchOnLogin"}) {
    EXPECT_EQ(std::count(keys.begin(), keys.end(), own), 0) << own;
  }
}

}  // namespace
}  // namespace quintrel
