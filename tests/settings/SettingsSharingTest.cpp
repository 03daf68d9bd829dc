// The settings document shared between processes: no lost writes, changes made elsewhere
// reach the running program, a document gone bad is kept aside.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "backends/linux/InotifyFileWatcher.h"
#include "backends/sim/SimFileWatcher.h"
#include "base/Runtime.h"
#include "settings/Defaults.h"
#include "settings/JsonSettingsStore.h"
#include "settings/SettingsFileSync.h"
#include "support/TestFiles.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

class SettingsSharingTest : public ::testing::Test {
 protected:
  std::unique_ptr<JsonSettingsStore> open() {
    return std::make_unique<JsonSettingsStore>([this](const std::string& line) { lines.push_back(line); },
                                               path);
  }

  testing::TemporaryFolder folder{"settings-sharing"};
  const fs::path path = folder.path() / "settings.json";
  std::vector<std::string> lines;
};

TEST_F(SettingsSharingTest, WritersInSeveralProcessesLoseNothing) {
  // Each process writes its own keys over and over while the others do the same; every
  // write is a read-modify-write of the whole document.
  constexpr int kProcesses = 6;
  constexpr int kWrites = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      JsonSettingsStore store(nullptr, path);
      for (int i = 1; i <= kWrites; ++i) store.setInteger("writer" + std::to_string(p) + "-" + std::to_string(i % 5), i);
      ::_exit(store.persisted() ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto store = open();
  EXPECT_EQ(store->entries().size(), static_cast<std::size_t>(kProcesses * 5));
  for (int p = 0; p < kProcesses; ++p) {
    for (int k = 0; k < 5; ++k) {
      // The last write of key k was the largest i with i % 5 == k.
      const int last = kWrites - ((kWrites - k) % 5 + 5) % 5;
      EXPECT_EQ(store->integerValue("writer" + std::to_string(p) + "-" + std::to_string(k)), last) << p << " " << k;
    }
  }
  EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsSharingTest, ChangesMadeElsewhereReachTheRunningProgramAndAreAnnounced) {
  ManualRuntime runtime;
  SimFileWatcher watcher;
  auto programStore = open();
  Defaults defaults(runtime.notifications(), *programStore);
  int caughtUp = 0;
  SettingsFileSync sync(watcher, path, *programStore, defaults, runtime.mainQueue(), [&] { ++caughtUp; });
  std::vector<std::int64_t> announced;
  auto subscription = defaults.physicalKeycode().onChange(
      [&](const Notification& n) { announced.push_back(std::any_cast<std::int64_t>(std::any_cast<DefaultUpdate>(n.object).value)); });

  // The tool writes two keys; the program's own write in between takes in the first.
  auto tool = open();
  tool->setInteger("physicalKeycode", 80);
  defaults.quickPressTimeout().set(0.5f);
  tool->setValue("seekOptions", std::int64_t{2});
  watcher.fileChanged(path);
  watcher.fileChanged(path);  // a burst is taken in once
  runtime.runUntilIdle();
  EXPECT_EQ(defaults.physicalKeycode().value(), 80);
  EXPECT_EQ(announced, std::vector<std::int64_t>{80});
  EXPECT_EQ(caughtUp, 1) << "the keyboard catches up once per burst";
  EXPECT_EQ(defaults.seekOptions().value().rawValue, 2);
  EXPECT_EQ(open()->floatValue("quickPressTimeout"), 0.5f) << "the program's write kept the tool's";

  // A deletion elsewhere reads as the default again.
  tool->remove("physicalKeycode");
  watcher.fileChanged(path);
  runtime.runUntilIdle();
  EXPECT_EQ(defaults.physicalKeycode().value(), 57);
  EXPECT_EQ(announced.back(), 57);
  EXPECT_EQ(caughtUp, 2);

  // A change event with nothing changed (the program's own write) asks nothing more.
  defaults.physicalKeycode().set(58);
  watcher.fileChanged(path);
  runtime.runUntilIdle();
  EXPECT_EQ(caughtUp, 2);
}

TEST_F(SettingsSharingTest, DocumentThatGoesBadIsKeptAsideWithOneLineAndRewritten) {
  ManualRuntime runtime;
  SimFileWatcher watcher;
  auto programStore = open();
  Defaults defaults(runtime.notifications(), *programStore);
  SettingsFileSync sync(watcher, path, *programStore, defaults, runtime.mainQueue());
  defaults.physicalKeycode().set(36);

  testing::writeFile(path, "{ half a docu");
  watcher.fileChanged(path);
  runtime.runUntilIdle();
  watcher.fileChanged(path);  // the rewrite is seen again: nothing more to say
  runtime.runUntilIdle();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("is corrupt"), std::string::npos) << lines[0];
  ASSERT_TRUE(programStore->movedAside());
  EXPECT_EQ(testing::readFile(*programStore->movedAside()), "{ half a docu");
  EXPECT_EQ(defaults.physicalKeycode().value(), 36);
  EXPECT_EQ(open()->integerValue("physicalKeycode"), 36) << "what the program holds is on disk again";
}

TEST_F(SettingsSharingTest, InotifyTellsOfAReplacementThroughRename) {
  InotifyFileWatcher watcher;
  std::promise<void> told;
  std::atomic<bool> once{false};
  auto watch = watcher.watch(path, [&] {
    if (!once.exchange(true)) told.set_value();
  });
  testing::writeFile(folder.path() / "other.json", "{}");  // another file in the folder: not ours
  open()->setInteger("physicalKeycode", 40);             // temporary file renamed over the document
  EXPECT_EQ(told.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace quintrel
