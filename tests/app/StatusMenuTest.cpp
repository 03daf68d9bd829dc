/*
 * Opens and chooses items in the status menus of a simulated application and checks the item
 * states, the stored settings, the log destinations, the windows and the status icon. Item states
 * are brought up to date when a menu opens, so tests open the menu again, or call willOpen, before
 * they read them. Choosing an item goes by its action name and returns false when the current menu
 * has no such item. Work that the application puts off shows up after the queue or the clock has
 * been run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backends/sim/SimApplication.h"
#include "keyboard/KeyboardPipeline.h"
#include "logging/FileDestination.h"

namespace quintrel {
namespace {

using ::testing::ElementsAre;

class StatusMenuTest : public ::testing::Test {
 protected:
  // The applications are set up before launch. The second one has no name on purpose, for the case
  // where the ignore item has nothing to show.
  void launchWith(std::map<std::string, SettingValue> settings) {
    sim = std::make_unique<SimApplication>(std::move(settings));
    sim->workspace.setApplications({{100, "com.example.Editor", "Editor"},
                                    {101, "com.example.Nameless", std::nullopt}});
    sim->launch();
  }
  // Valid after launch, and looked up afresh on each call.
  MenuItem& ignoreItem() { return *sim->app().menus().ignoreMenuItem; }

  std::unique_ptr<SimApplication> sim;
};

TEST_F(StatusMenuTest, IgnoreItemNamesTheFrontmostApplicationAndShowsItsState) {
  launchWith({{"keyRemap", std::int64_t{1}}});
  sim->workspace.switchTo(100);
  sim->openStatusMenu();
  EXPECT_EQ(ignoreItem().title, "Ignore Editor");
  EXPECT_FALSE(ignoreItem().on);
  EXPECT_FALSE(ignoreItem().hidden);

  ASSERT_TRUE(sim->choose("ignoreFrontMostApp:"));
  // Ignoring the frontmost application removes the key mapping at once, without waiting for the
  // menu to open again; choosing the item a second time restores it.
  EXPECT_TRUE(sim->app().keyboard()->hidRemap().mapping().empty());
  sim->openStatusMenu();
  EXPECT_TRUE(ignoreItem().on);

  ASSERT_TRUE(sim->choose("ignoreFrontMostApp:"));
  EXPECT_FALSE(sim->app().keyboard()->hidRemap().mapping().empty());
  sim->openStatusMenu();
  EXPECT_FALSE(ignoreItem().on);

  // Either no application is in front or the one in front has no name. Both leave the title
  // without a name, so the item is hidden.
  for (std::optional<std::int32_t> front : {std::optional<std::int32_t>{}, std::optional{101}}) {
    sim->workspace.setFrontmost(front);
    sim->openStatusMenu();
    EXPECT_TRUE(ignoreItem().hidden);
  }
}

TEST_F(StatusMenuTest, OpeningTheMainMenuReappliesTheRemappingAfterwards) {
  launchWith({{"keyRemap", std::int64_t{1}}});
  // Counts mapping writes so far; the test compares two counts because launching can write as
  // well.
  const auto writes = [&] {
    const auto events = sim->timeline.events();
    return std::count(events.begin(), events.end(), "keymap written");
  };
  const auto before = writes();
  sim->openStatusMenu();
  // The write is queued rather than made while the menu opens, so the count rises by one after the
  // queue has run.
  EXPECT_EQ(writes(), before);
  sim->runUntilIdle();
  EXPECT_EQ(writes(), before + 1);
}

TEST_F(StatusMenuTest, ViewerMenuShowsTheSettingsItControls) {
  launchWith({{"launchViewerOnStart", true},
              {"restartOnWakeDelay", 2.5f},
              {"listenerRemap", std::int64_t{1}},
              {"logDebug", std::int64_t{2}},
              {"logToFile", std::int64_t{0}}});
  const StatusMenus& menus = sim->app().menus();
  menus.viewerMenu->willOpen();
  EXPECT_TRUE(menus.launchViewerOnStartItem->on);
  EXPECT_FALSE(menus.launchLoggerOnStartItem->on);
  EXPECT_TRUE(menus.delayRelaunchItem->on);
  EXPECT_TRUE(menus.synthesizeRemapItem->on);
  EXPECT_FALSE(menus.logDebugItem->on);
  EXPECT_FALSE(menus.logToFileItem->on);

  ASSERT_TRUE(sim->choose("toggleRelaunchDelay:"));
  // The item switches between 0 and 5 rather than remembering a value: 2.5 counts as on and
  // becomes 0, and the next choice gives 5, not 2.5.
  EXPECT_EQ(sim->context.defaults().restartOnWakeDelay().value(), 0.0f);
  ASSERT_TRUE(sim->choose("toggleRelaunchDelay:"));
  EXPECT_EQ(sim->context.defaults().restartOnWakeDelay().value(), 5.0f);
  ASSERT_TRUE(sim->choose("synthesizeCapsLockRemap:"));
  EXPECT_EQ(sim->context.defaults().listenerRemap().value(), OptionalBool::userDisabled);
  ASSERT_TRUE(sim->choose("launchViewerOnStart:"));
  ASSERT_TRUE(sim->choose("launchLoggerOnStart:"));
  menus.viewerMenu->willOpen();
  EXPECT_FALSE(menus.launchViewerOnStartItem->on);
  EXPECT_TRUE(menus.launchLoggerOnStartItem->on);
  EXPECT_FALSE(menus.synthesizeRemapItem->on);
}

TEST_F(StatusMenuTest, LoggingItemsAddTheFileAndChangeTheLevel) {
  launchWith({});
  // With nothing stored there is no file destination; the item creates it.
  EXPECT_EQ(sim->app().loggingDestinations().file, nullptr);
  ASSERT_TRUE(sim->choose("toggleLogToFile:"));
  auto file = sim->app().loggingDestinations().file;
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->minLevel, LogLevel::info);
  EXPECT_EQ(sim->context.defaults().logToFile().value(), OptionalBool::userEnabled);

  ASSERT_TRUE(sim->choose("toggleLogDebugMessages:"));
  // The level change reaches both the file and the window destination, so they stay in step.
  EXPECT_EQ(file->minLevel, LogLevel::debug);
  EXPECT_EQ(sim->app().loggingDestinations().window->minLevel, LogLevel::debug);

  ASSERT_TRUE(sim->choose("toggleLogToFile:"));
  // Switching off removes the destination and stores an explicit "disabled", which is not the same
  // as having no value stored.
  EXPECT_EQ(sim->app().loggingDestinations().file, nullptr);
  EXPECT_EQ(sim->context.defaults().logToFile().value(), OptionalBool::userDisabled);
}

TEST_F(StatusMenuTest, WindowActions) {
  launchWith({});
  ASSERT_TRUE(sim->choose("showAbout:"));
  EXPECT_EQ(sim->aboutShown(), 1);
  ASSERT_TRUE(sim->choose("openPreferences:"));
  EXPECT_EQ(sim->preferencesShown(), 1);
  // One activation each for the About window and the preferences, which brings the application to
  // the front.
  EXPECT_EQ(sim->workspace.activations().size(), 2u);
  ASSERT_TRUE(sim->choose("checkForUpdates:"));
  EXPECT_EQ(sim->updates.checks(), 1);

  ASSERT_TRUE(sim->choose("showLogging:"));
  // A second choice must leave the window open; the item shows the window and does not toggle it.
  ASSERT_TRUE(sim->choose("showLogging:"));
  EXPECT_TRUE(sim->logView.isWindowOpen());
  EXPECT_EQ(sim->app().loggingDestinations().window->logWindowController,
            sim->app().logWindowController());

  // The viewer asks once; later it only reopens its windows.
  ASSERT_TRUE(sim->choose("showViewer:"));
  EXPECT_TRUE(sim->app().viewerManager().isViewerActive());
  ASSERT_TRUE(sim->choose("showViewer:"));
  // Still a single alert after two choices.
  ASSERT_EQ(sim->alerts.shown().size(), 1u);
  EXPECT_EQ(sim->alerts.shown()[0].message, "Touch Viewer");
  EXPECT_THAT(sim->alerts.shown()[0].buttonTitles, ElementsAre("OK"));

  ASSERT_TRUE(sim->choose("terminate:"));
  EXPECT_EQ(sim->machine.application().terminateRequests(), 1);
}

TEST_F(StatusMenuTest, AuthoriseItemBringsTheGuideWindowBack) {
  // Builds the application directly instead of through launchWith, because access has to be
  // withdrawn before launch to get the unauthorised menu.
  sim = std::make_unique<SimApplication>();
  sim->accessibility.setTrusted(false);
  sim->launch();
  SimAccessibilityGuideWindow* window = sim->guideWindows.lastWindow();
  window->miniaturize();
  ASSERT_TRUE(sim->choose("authorizeAccessibility:"));
  EXPECT_FALSE(window->isMiniaturized());
  EXPECT_FALSE(sim->choose("openPreferences:"));  // not in the unauthorised menu
}

TEST_F(StatusMenuTest, OpenMenuShowsAHiddenItemClicksItAndHidesItAgain) {
  launchWith({{"hideMenuBarIcon", true}});
  SimStatusItem* item = sim->statusItem();
  EXPECT_FALSE(item->isVisible());
  // A hidden item is shown at once, clicked within 0.2 s and hidden again by 0.4 s. The steps are
  // spread over time, so each one is checked after its own move of the clock.
  sim->app().statusItem().openMenu();
  EXPECT_TRUE(item->isVisible());
  EXPECT_TRUE(item->clicks().empty());
  sim->advance(Duration(0.2));
  ASSERT_EQ(item->clicks().size(), 1u);
  EXPECT_TRUE(item->clicks()[0].visible);
  EXPECT_EQ(item->clicks()[0].menu, sim->app().menus().mainStatusMenu.get());
  EXPECT_TRUE(item->isVisible());
  sim->advance(Duration(0.2));
  EXPECT_FALSE(item->isVisible());
}

TEST_F(StatusMenuTest, RefreshSwapsTheIconOnTheOneItem) {
  launchWith({});
  SimStatusItem* item = sim->statusItem();
  EXPECT_TRUE(item->removalAllowed());
  EXPECT_EQ(item->images().back(), "StatusTemplate");
  // Changing the stored settings is followed by an explicit refresh, which must reuse the existing
  // item; a second one would put two icons in the bar.
  sim->context.defaults().statusIcon().set(StatusIcon::hyperIcon);
  sim->context.defaults().hideMenuBarIcon().set(true);
  sim->app().statusItem().refresh();
  EXPECT_EQ(sim->statusBar.items().size(), 1u);
  EXPECT_EQ(item->images().back(), "HyperStatusTemplate");
  EXPECT_FALSE(item->isVisible());

  item->setHasButton(false);
  // The result is true when there is no button to carry the image and false once the image has
  // been set, so true does not mean success here.
  EXPECT_TRUE(sim->app().statusItem().setImage("altStatusTemplate"));
  item->setHasButton(true);
  EXPECT_FALSE(sim->app().statusItem().setImage("altStatusTemplate"));
  EXPECT_EQ(item->images().back(), "altStatusTemplate");
}

}  // namespace
}  // namespace quintrel
