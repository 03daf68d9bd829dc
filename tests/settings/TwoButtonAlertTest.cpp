/*
 * Runs the two-button alert against a presenter that answers from a script and records the
 * requests it gets. A ticked box has to travel through the switch into the settings store and
 * silence the next call. An unticked box writes nothing, and without a switch the alert keeps
 * appearing.
 */
#include "settings/TwoButtonAlert.h"

#include <gtest/gtest.h>

#include "backends/sim/ScriptedAlertPresenter.h"
#include "settings/MemorySettingsStore.h"

namespace quintrel {
namespace {

TEST(TwoButtonAlertTest, TickedBoxSuppressesLaterAlerts) {
  MemorySettingsStore store;
  NotificationCenter center;
  SettingsContext context(center, store);
  BoolDefault suppress(context, "suppressInitializationIssue");
  ScriptedAlertPresenter presenter;
  presenter.enqueueAnswer({.button = 1, .suppressionChecked = true});

  // Scripted answers count buttons from 0, so button 1 comes back as `second`; ticking the box
  // does not alter the choice returned.
  EXPECT_EQ(TwoButtonAlert::run(presenter, "Message", "Details", "OK", "Quit", &suppress),
            AlertChoice::second);
  ASSERT_EQ(presenter.shown().size(), 1u);
  const AlertRequest shown = presenter.shown()[0];
  EXPECT_EQ(shown.message, "Message");
  EXPECT_EQ(shown.informativeText, "Details");
  EXPECT_EQ(shown.buttonTitles, (std::vector<std::string>{"OK", "Quit"}));
  EXPECT_TRUE(shown.showsSuppressionCheckbox);
  EXPECT_TRUE(suppress.value());
  EXPECT_EQ(store.boolValue("suppressInitializationIssue"), true);

  // Suppressed: nothing is shown and no button counts as pressed.
  EXPECT_EQ(TwoButtonAlert::run(presenter, "Message", "Details", "OK", "Quit", &suppress),
            AlertChoice::none);
  EXPECT_EQ(presenter.shown().size(), 1u);
}

TEST(TwoButtonAlertTest, WithoutSwitchTheBoxIsHiddenAndNeverSuppresses) {
  ScriptedAlertPresenter presenter;
  presenter.enqueueAnswer({.button = 0, .suppressionChecked = true});
  EXPECT_EQ(TwoButtonAlert::run(presenter, "M", "I", "A", "B"), AlertChoice::first);
  // Only one answer was queued, so this call has none of its own. It must still show the alert,
  // because the earlier tick had no switch to be stored in.
  EXPECT_EQ(TwoButtonAlert::run(presenter, "M", "I", "A", "B"), AlertChoice::first);
  ASSERT_EQ(presenter.shown().size(), 2u);
  EXPECT_FALSE(presenter.shown()[0].showsSuppressionCheckbox);
}

TEST(TwoButtonAlertTest, UntickedBoxLeavesTheSwitchOff) {
  MemorySettingsStore store;
  NotificationCenter center;
  SettingsContext context(center, store);
  BoolDefault suppress(context, "suppress");
  ScriptedAlertPresenter presenter;
  presenter.enqueueAnswer({.button = 0, .suppressionChecked = false});
  EXPECT_EQ(TwoButtonAlert::run(presenter, "M", "I", "A", "B", &suppress), AlertChoice::first);
  EXPECT_FALSE(suppress.value());
  // No write at all: not even false is stored for an unticked box.
  EXPECT_EQ(store.writeCount(), 0);
}

}  // namespace
}  // namespace quintrel
