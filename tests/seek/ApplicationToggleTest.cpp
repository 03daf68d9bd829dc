#include "seek/ApplicationToggle.h"

#include <gtest/gtest.h>

#include "backends/sim/SimSystemLog.h"
#include "backends/sim/SimWorkspace.h"
#include "logging/ConsoleDestination.h"
#include "settings/MemorySettingsStore.h"

namespace quintrel {
namespace {

const RunningApplication kGame{10, "com.example.game", "Game", false};
const RunningApplication kRemote{11, "com.example.remote", "Remote", false};
const RunningApplication kEditor{12, "com.example.editor", "Editor", false};
const RunningApplication kNoBundle{13, std::nullopt, std::nullopt, false};

struct ToggleTest : ::testing::Test {
  explicit ToggleTest(std::map<std::string, SettingValue> stored = {}) : store(std::move(stored)) {
    auto console = std::make_shared<ConsoleDestination>(runtime, systemLog);
    console->format = "$L $M";
    console->asynchronously = false;
    console->standardOutput = [this](std::string_view line) { lines.emplace_back(line); };
    log.addDestination(console);
    workspace.setApplications({kGame, kRemote, kEditor, kNoBundle});
    subscription = runtime.notifications().subscribe(ApplicationToggle::kNotification, [this](const Notification& n) {
      posted.push_back(std::any_cast<bool>(n.object));
    });
  }

  ApplicationToggle& make() {
    toggle = std::make_unique<ApplicationToggle>(runtime, workspace, defaults, log);
    return *toggle;
  }

  ManualRuntime runtime;
  SimSystemLog systemLog;
  Logging log{runtime};
  std::vector<std::string> lines;
  MemorySettingsStore store;
  Defaults defaults{runtime.notifications(), store};
  SimWorkspace workspace;
  std::vector<bool> posted;
  NotificationCenter::Subscription subscription;
  std::unique_ptr<ApplicationToggle> toggle;
};

TEST_F(ToggleTest, BlockListDecisionsAndNotifications) {
  defaults.disabledApps().set(R"(["com.example.game","com.example.remote"])");
  workspace.setFrontmost(kEditor.pid);
  ApplicationToggle& t = make();
  EXPECT_EQ(t.frontAppId(), "com.example.editor");
  EXPECT_EQ(t.frontAppName(), "Editor");
  EXPECT_TRUE(posted.empty());

  struct Step {
    std::int32_t pid;
    std::vector<bool> posted;  // after the step
  };
  const std::vector<Step> steps = {
      {kGame.pid, {true}},                 // off for the game
      {kRemote.pid, {true}},               // still off: no news
      {kEditor.pid, {true, false}},        // on again
      {kNoBundle.pid, {true, false}},      // no identifier: on, unchanged
      {kRemote.pid, {true, false, true}},
  };
  for (const Step& s : steps) {
    workspace.switchTo(s.pid);
    EXPECT_EQ(posted, s.posted) << s.pid;
  }
  EXPECT_TRUE(t.disabledForApp());
  EXPECT_TRUE(t.disabledApps().count(ApplicationToggle::kLoginWindow));
}

TEST_F(ToggleTest, DisablingAndEnablingPersistTheBlockList) {
  workspace.setFrontmost(kEditor.pid);
  ApplicationToggle& t = make();
  t.disableForFrontApp();
  t.disableForFrontApp();  // announced again each time
  EXPECT_EQ(posted, (std::vector<bool>{true, true}));
  EXPECT_EQ(defaults.disabledApps().value(), R"(["com.apple.loginwindow","com.example.editor"])");
  t.enableForFrontApp();
  EXPECT_EQ(posted, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(defaults.disabledApps().value(), R"(["com.apple.loginwindow"])");
  EXPECT_FALSE(defaults.enabledApps().value());
}

TEST_F(ToggleTest, AllowListModeTurnsEverythingElseOff) {
  defaults.whitelist().set(OptionalBool::userEnabled);
  workspace.setFrontmost(kEditor.pid);
  ApplicationToggle& t = make();
  EXPECT_EQ(posted, (std::vector<bool>{true}));  // an empty allow list allows nothing
  t.enableForFrontApp();
  EXPECT_EQ(defaults.enabledApps().value(), R"(["com.example.editor"])");
  workspace.switchTo(kGame.pid);
  workspace.switchTo(kEditor.pid);
  EXPECT_EQ(posted, (std::vector<bool>{true, false, true, false}));
  t.disableForFrontApp();
  EXPECT_EQ(defaults.enabledApps().value(), "[]");
  EXPECT_FALSE(defaults.disabledApps().value());
}

TEST_F(ToggleTest, UnreadableStoredListsStartEmptyWithAWarning) {
  struct Case {
    const char* stored;
    bool warned;
  };
  for (const Case& c : {Case{"not json", true}, Case{R"({"a":1})", true}, Case{R"(["a", 2])", true},
                        Case{"[]", false}}) {
    lines.clear();
    defaults.disabledApps().set(std::string(c.stored));
    ApplicationToggle& t = make();
    EXPECT_EQ(t.disabledApps(), (std::set<std::string>{ApplicationToggle::kLoginWindow})) << c.stored;
    EXPECT_EQ(lines.size(), c.warned ? 1u : 0u) << c.stored;
    if (c.warned) {
      EXPECT_EQ(lines[0], "WARNING Setting disabledApps is not a JSON array of bundle identifiers; "
                          "starting with an empty list.");
    }
  }
}

TEST_F(ToggleTest, RefreshOnlyActsOnAnotherApplicationAndNothingWithoutOne) {
  defaults.disabledApps().set(R"(["com.example.game"])");
  workspace.setFrontmost(std::nullopt);
  ApplicationToggle& t = make();
  EXPECT_EQ(t.frontAppId(), ApplicationToggle::kOwnBundleIdentifier);
  workspace.setFrontmost(kGame.pid);
  t.refreshFrontApp();
  t.refreshFrontApp();
  EXPECT_EQ(posted, (std::vector<bool>{true}));

  workspace.setFrontmost(kNoBundle.pid);
  t.refreshFrontApp();
  EXPECT_FALSE(t.frontAppId());
  t.disableForFrontApp();  // nothing to name: nothing happens
  EXPECT_EQ(posted, (std::vector<bool>{true, false}));
  EXPECT_EQ(defaults.disabledApps().value(), R"(["com.example.game"])");
}

}  // namespace
}  // namespace quintrel
