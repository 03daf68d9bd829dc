// The Qt preferences window driven through its controllers: the user's clicks change the
// settings, and settings changed elsewhere show in the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "QtTestApplication.h"
#include "backends/qt/QtPreferencesWindowFactory.h"
#include "preferences/PreferencesTestSupport.h"

namespace quintrel {
namespace {

using testing::Journal;
using testing::RecordingHost;

// Opens the real Qt window for each test and gives access to its widgets by name. The members are
// declared in order of dependence: env refers to the ones above it, and the controller uses env
// and the factory. Destruction runs the other way, so the controller goes before anything it
// refers to.
struct QtPreferences : ::testing::Test {
  QtPreferences() {
    testing::qtApplication();
    // The factory is built before the controller, so it gets a function that finds the controller
    // later. It is set before show(), which makes the window.
    factory.setControllerLookup([this] { return &controller; });
    controller.show();
    window = factory.lastPreferencesWindow();
  }
  // Gives null when the control has another type than T, just as when there is no such control.
  template <typename T>
  T* find(const char* name) {
    return qobject_cast<T*>(window->control(name));
  }
  // Clicks a check box on its box, as the user does: a box stretched by its row only takes
  // clicks on the box and its label.
  void clickBox(const char* name) {
    auto* box = find<QCheckBox>(name);
    // A failed ASSERT leaves only this helper; the test goes on and may fail again at its next
    // check.
    ASSERT_NE(box, nullptr) << name;
    // Eight pixels from the left edge and halfway down: in a box 20 high the click lands at (8,
    // 10).
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  }
  // Picks an item of a pop-up the way the user does: highlight it and activate it.
  void pick(const char* popUp, const QString& title) {
    auto* combo = find<QComboBox>(popUp);
    ASSERT_NE(combo, nullptr) << popUp;
    int index = -1;
    for (int i = 0; i < combo->count(); ++i) {
      // Compares the end of the text, because the stored item has a check mark in front of its
      // title. If several items match, the last one is taken.
      if (combo->itemText(i).endsWith(title)) index = i;
    }
    ASSERT_GE(index, 0) << title.toStdString();
    combo->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand.
    Q_EMIT combo->activated(index);
  }

  TestContext context;
  BundleInfo bundle = context.bundle();
  ScriptedAlertPresenter alerts;
  Journal journal{context.notifications()};
  RecordingHost host;
  SimUpdateChecker updates{context.defaults().automaticUpdateChecks()};
  PreferencesEnvironment env{context.defaults(), context.hyperFlags(), context.notifications(),
                             context.logging(),  alerts,               journal,
                             host,               updates,              bundle};
  QtPreferencesWindowFactory factory;
  PreferencesWindowController controller{env, factory};
  // Set once show() has run. The fixture only borrows the window and never deletes it.
  QtPreferencesWindow* window = nullptr;
};

TEST_F(QtPreferences, EveryTabHasEveryControlTheControllersDrive) {
  for (const char* name :
       {"seekButton", "hyperButton", "presetsButton", "settingsButton", "remapKeySeekSelect",
        "holdModeCheckbox", "shortcutStackView", "onlyFrontmostCheckbox", "frontmostFirstCheckbox",
        "semicolonCycleCheckbox", "clickModesCheckbox", "axSeekCheckbox", "titleLabel",
        "includeShiftCheckbox", "clickEventsCheckbox", "dragEventsCheckbox", "moveEventsCheckbox",
        "scrollEventsCheckbox", "physicalKeyImage", "keyRemapCheckbox", "physicalKeySelect",
        "mehKeyImage", "mehRemapCheckbox", "mehKeySelect", "trackpadGestureImageView",
        "trackpadCheckbox", "trackpadGestureSelect", "changeMenuBarIconCheckbox",
        "hapticFeedbackCheckbox", "capsLockRemapCheckbox", "capsLockRemapSelect",
        "quickPressCheckbox", "quickPressKeySelect", "quickPressSlider", "quickPressDurationLabel",
        "capsSpaceCheckbox", "capsWasdCheckbox", "capsHjklCheckbox", "applyHyperToArrowsCheckbox",
        "capsHomeSymbolCheckbox", "leftRightShiftCheckbox", "doubleTapShiftCheckbox",
        "shiftToBraceCheckbox", "shiftToBraceSelect", "shiftDeleteCheckbox", "hyperDeleteCheckbox",
        "deleteToForwardCheckbox", "winKeyRemapCheckbox", "pasteRemapCheckbox", "pasteRemapSelect",
        "homeEndCheckbox", "launchOnLoginCheckbox", "versionButton", "wakeRelaunchCheckbox",
        "wakeRelaunchStackView", "hideMenuBarIconCheckbox", "checkForUpdatesAutomaticallyCheckbox",
        "menuBarIconSelect", "iCloudSyncCheckbox"}) {
    // EXPECT rather than ASSERT, so one run lists each missing name.
    EXPECT_NE(window->control(name), nullptr) << name;
  }
  // The controllers filled the code-built menus (50 Caps Lock targets).
  EXPECT_EQ(find<QComboBox>("capsLockRemapSelect")->count(), 50);
}

TEST_F(QtPreferences, SidebarButtonsSwitchPagesAndMarkOnlyThePressedOne) {
  // Searched by type alone, so the page stack needs no name. Page numbers follow the sidebar: 0 is
  // seek, 2 is presets.
  auto* pages = window->window()->findChild<QStackedWidget*>();
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->currentIndex(), 0);
  QTest::mouseClick(find<QToolButton>("presetsButton"), Qt::LeftButton);
  EXPECT_EQ(pages->currentIndex(), 2);
  EXPECT_TRUE(find<QToolButton>("presetsButton")->isChecked());
  EXPECT_FALSE(find<QToolButton>("seekButton")->isChecked());
  // Pressing the marked button again keeps it marked.
  QTest::mouseClick(find<QToolButton>("presetsButton"), Qt::LeftButton);
  EXPECT_TRUE(find<QToolButton>("presetsButton")->isChecked());
}

TEST_F(QtPreferences, ClickingBoxesWritesTheirSettings) {
  Defaults& d = context.defaults();
  // The boxes below lie on the settings page, so it is brought to the front first, as a user would
  // do.
  QTest::mouseClick(find<QToolButton>("settingsButton"), Qt::LeftButton);
  clickBox("hideMenuBarIconCheckbox");
  EXPECT_TRUE(d.hideMenuBarIcon().value());
  EXPECT_EQ(host.statusItemRefreshes, 1);

  clickBox("launchOnLoginCheckbox");
  // Comparing the whole list also proves that one click makes exactly one request.
  EXPECT_EQ(host.launchOnLoginRequests, std::vector<bool>{true});
  EXPECT_TRUE(d.launchOnLogin().value());

  QTest::mouseClick(find<QToolButton>("seekButton"), Qt::LeftButton);
  clickBox("semicolonCycleCheckbox");
  EXPECT_TRUE(d.semicolonCycleSeek().isOn());
  clickBox("semicolonCycleCheckbox");
  // The second click leaves an explicit "off" behind, not an unset value.
  EXPECT_EQ(d.semicolonCycleSeek().value(), OptionalBool::userDisabled);
}

// The options of the trackpad slide come and go with it, their group box with them.
TEST_F(QtPreferences, TheWhileHyperIsHeldGroupShowsOnlyWithTheTrackpadSlide) {
  auto* group = window->window()->findChild<QGroupBox*>("whileHyperHeldGroup");
  ASSERT_NE(group, nullptr);
  // isHidden() tells whether the group itself was hidden. isVisible() would also be false just
  // because the hyper page isn't showing, and would prove nothing.
  EXPECT_TRUE(group->isHidden());
  QTest::mouseClick(find<QToolButton>("hyperButton"), Qt::LeftButton);
  clickBox("trackpadCheckbox");
  ASSERT_TRUE(context.defaults().oneSwipeFromTop().isOn());
  EXPECT_FALSE(group->isHidden());
  clickBox("trackpadCheckbox");
  EXPECT_TRUE(group->isHidden());
}

TEST_F(QtPreferences, PickingFromPopUpsWritesTheTag) {
  QTest::mouseClick(find<QToolButton>("presetsButton"), Qt::LeftButton);
  pick("capsLockRemapSelect", "nothing (disable it)");
  // The item's tag is stored, not its title: "nothing (disable it)" stands for -1.
  EXPECT_EQ(context.defaults().capsLockKeycode().value(), -1);
  // The stored item carries the check mark.
  auto* combo = find<QComboBox>("capsLockRemapSelect");
  // Looked up by its data, since the mark has changed the item's text.
  EXPECT_TRUE(combo->itemText(combo->findData(QVariant::fromValue<qlonglong>(-1))).startsWith("\u2713"));
}

TEST_F(QtPreferences, DraggingTheSliderShowsTheDurationAndStoresItOnRelease) {
  auto* slider = find<QSlider>("quickPressSlider");
  auto* label = find<QLabel>("quickPressDurationLabel");
  const float before = context.defaults().quickPressTimeout().value();
  // Marks the handle as held, so the new value counts as part of a drag that isn't finished.
  slider->setSliderDown(true);
  slider->setValue(420);
  EXPECT_EQ(label->text(), "420 ms");
  // While dragging only the label moves. Exact equality is right here, as the stored number must
  // not have been touched.
  EXPECT_EQ(context.defaults().quickPressTimeout().value(), before);
  slider->setSliderDown(false);
  Q_EMIT slider->sliderReleased();
  // The slider counts milliseconds and the setting seconds: 420 / 1000 = 0.42. The comparison
  // allows for float rounding, as 0.42 has no exact float.
  EXPECT_FLOAT_EQ(context.defaults().quickPressTimeout().value(), 0.42f);
}

TEST_F(QtPreferences, SettingsChangedElsewhereShowInTheWindow) {
  // The row's page is never opened here, so again isHidden() is asked, not isVisible().
  auto* row = window->control("wakeRelaunchStackView");
  // Set to off explicitly first, so that the change to on surely is a change.
  context.defaults().oneSwipeFromTop().set(false);
  EXPECT_TRUE(row->isHidden());
  context.defaults().oneSwipeFromTop().set(true);
  EXPECT_FALSE(row->isHidden());

  // Keycode 0 is the "none" item: nothing to hold, so the hold box is disabled and the pop-up
  // moves to the item with data 0.
  context.defaults().seekRemapKeycode().set(0);
  EXPECT_FALSE(find<QCheckBox>("holdModeCheckbox")->isEnabled());
  EXPECT_EQ(find<QComboBox>("remapKeySeekSelect")->currentData().toLongLong(), 0);
}

}  // namespace
}  // namespace quintrel
