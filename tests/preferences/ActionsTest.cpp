/*
 * Runs action methods of the four preferences tabs from one table and checks what they leave
 * behind. A row changes a simulated control, calls the matching controller method, then compares
 * one stored setting, the journal of keyboard requests and notifications, and the absence of
 * dialogs. Small lambdas turn member pointers into functions, so the table can be built once,
 * before there is a window, and applied to a new world per row. The control has to change before
 * the action runs, because the action takes its new value from the control.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PreferencesTestSupport.h"

namespace quintrel::testing {
namespace {

// Every action that changes a setting, with the setting it writes and what it then asks of
// the keyboard pipeline, in order. Each action runs on a fresh window with default settings,
// after its control was changed as a user would.
TEST(PreferencesActions, EachWritesItsSettingAndTellsTheKeyboardWhatItsTableSays) {
  using Journal = std::vector<std::string>;
  using Window = SimPreferencesWindow;
  using Controllers = PreferencesWindowController;
  // One row of the table. The input and the action are separate steps because a simulated click or
  // pick only changes the control, and the controller method is then called directly. If the click
  // ran the action as well, a row such as toggleQuickPress would record its two requests twice and
  // the journal would not match.
  struct Case {
    // Used only as the trace text that names the failing row.
    const char* action;
    std::function<void(Window&)> userInput;
    std::function<void(Controllers&)> run;
    // The name the setting is stored under, which need not resemble the action: toggleTrackpad
    // writes oneSwipeFromTop and toggleFrontmostFirst writes focusThenClick.
    const char* key;
    const char* value;  // the setting's value afterwards, as text
    Journal journal;
  };
  // Inside this test Journal is the alias for a list of strings and hides the recording class of
  // the same name from the support header.
  const Journal none;
  const Journal apply{"apply"};
  const Journal refresh{"refresh"};
  // Lists are compared in order, so actions using this one must post the notification before they
  // ask for the remaps to be applied.
  const Journal presets{"post presetsUpdated", "apply"};
  const Journal eventMask{"post updateEventMask"};
  // Wraps a controller method so that the tab controller is looked up when the row runs, not when
  // the table is built. The method pointer is captured by value because the parameter is gone by
  // the time the returned lambda is called.
  auto hyper = [](void (HyperSettingsViewController::*action)()) {
    return [action](Controllers& c) { (c.hyperSettings()->*action)(); };
  };
  auto preset = [](void (PresetsViewController::*action)()) {
    return [action](Controllers& c) { (c.presets()->*action)(); };
  };
  auto seek = [](void (SeekViewController::*action)()) {
    return [action](Controllers& c) { (c.seek()->*action)(); };
  };
  auto settings = [](void (SettingsViewController::*action)()) {
    return [action](Controllers& c) { (c.settings()->*action)(); };
  };
  // Member access binds tighter than .*, and .* groups from the left, so this first selects the
  // tab's views in the window and then the control in those views.
  auto click = [](auto member) {
    return [member](Window& w) { (w.*member.first.*member.second).click(); };
  };
  // Selects by the item's tag and not by its position in the menu, so 230 is a key code and not
  // the 230th entry.
  auto pick = [](auto member, std::int64_t tag) {
    return [member, tag](Window& w) { (w.*member.first.*member.second).pickTag(tag); };
  };
  using H = SimHyperSettingsViews;
  using P = SimPresetsViews;
  using S = SimSeekViews;
  using T = SimSettingsViews;
  using HC = HyperSettingsViewController;
  using PC = PresetsViewController;
  using SC = SeekViewController;
  using TC = SettingsViewController;
  // The pair names a control without needing a window: the first half picks the tab, the second
  // the control in it. The parameter is generic so that the same helper takes check boxes and
  // pop-ups.
  auto h = [](auto m) { return std::pair{&Window::hyper, m}; };
  auto p = [](auto m) { return std::pair{&Window::presets, m}; };
  auto s = [](auto m) { return std::pair{&Window::seek, m}; };
  auto t = [](auto m) { return std::pair{&Window::settings, m}; };

  // The expected values follow from the default settings. toggleShift starts from 0x1E0000 and
  // takes away Shift's 0x20000, leaving 0x1C0000, which is 1835008 in decimal. toggleClickEvents
  // ends in userDisabled because clicks are on by default. A pick stores either the tag itself, as
  // with 230, or the case the tag stands for: tag 2 becomes square for the braces and hyperIcon
  // for the menu bar icon.
  const Case cases[] = {
      {"toggleShift", click(h(&H::includeShiftCheckbox)), hyper(&HC::toggleShift), "hyperFlags",
       "1835008", none},
      {"toggleClickEvents", click(h(&H::clickEventsCheckbox)), hyper(&HC::toggleClickEvents),
       "applyToClick", "userDisabled", eventMask},
      {"toggleDragEvents", click(h(&H::dragEventsCheckbox)), hyper(&HC::toggleDragEvents),
       "applyToDrag", "userEnabled", eventMask},
      {"toggleMoveEvents", click(h(&H::moveEventsCheckbox)), hyper(&HC::toggleMoveEvents),
       "applyToMove", "userEnabled", eventMask},
      {"toggleScrollEvents", click(h(&H::scrollEventsCheckbox)), hyper(&HC::toggleScrollEvents),
       "applyToScroll", "userEnabled", eventMask},
      {"togglePhysicalKeyRemap", click(h(&H::keyRemapCheckbox)),
       hyper(&HC::togglePhysicalKeyRemap), "keyRemap", "userEnabled",
       {"apply", "refresh", "apply"}},
      {"toggleMehKeyRemap", click(h(&H::mehRemapCheckbox)), hyper(&HC::toggleMehKeyRemap),
       "mehRemap", "userEnabled", {"apply", "refresh", "apply"}},
      {"selectPhysicalKey", pick(h(&H::physicalKeySelect), 230), hyper(&HC::selectPhysicalKey),
       "physicalKeycode", "230", apply},
      {"selectMehKey", pick(h(&H::mehKeySelect), 109), hyper(&HC::selectMehKey), "mehKeycode",
       "109", apply},
      {"toggleTrackpad", click(h(&H::trackpadCheckbox)), hyper(&HC::toggleTrackpad),
       "oneSwipeFromTop", "userEnabled", eventMask},
      {"selectGesture", pick(h(&H::trackpadGestureSelect), 1), hyper(&HC::selectGesture),
       "gestures", "1", none},
      {"toggleChangeMenuBarIcon", click(h(&H::changeMenuBarIconCheckbox)),
       hyper(&HC::toggleChangeMenuBarIcon), "changeMenuBarIcon", "userEnabled", none},
      {"toggleHapticFeedback", click(h(&H::hapticFeedbackCheckbox)),
       hyper(&HC::toggleHapticFeedback), "hapticFeedback", "userEnabled", none},

      {"toggleCapsLockRemap", click(p(&P::capsLockRemapCheckbox)),
       preset(&PC::toggleCapsLockRemap), "capsLockRemapped", "userEnabled", apply},
      {"selectCapsLockRemap", pick(p(&P::capsLockRemapSelect), 41),
       preset(&PC::selectCapsLockRemap), "capsLockKeycode", "41", apply},
      {"toggleWinRemap", click(p(&P::winKeyRemapCheckbox)), preset(&PC::toggleWinRemap),
       "winRemap", "userEnabled", refresh},
      {"toggleQuickPress", click(p(&P::quickPressCheckbox)), preset(&PC::toggleQuickPress),
       "executeQuickHyperKey", "userEnabled", {"refresh", "apply"}},
      {"selectQuickPressKey", pick(p(&P::quickPressKeySelect), 53),
       preset(&PC::selectQuickPressKey), "quickHyperKeycode", "53", none},
      {"toggleCapsSpace", click(p(&P::capsSpaceCheckbox)), preset(&PC::toggleCapsSpace),
       "capsSpaceEnter", "userEnabled", presets},
      {"toggleCapsWasd", click(p(&P::capsWasdCheckbox)), preset(&PC::toggleCapsWasd),
       "capsWasdArrows", "userEnabled", presets},
      {"toggleCapsHjkl", click(p(&P::capsHjklCheckbox)), preset(&PC::toggleCapsHjkl),
       "capsHjklArrows", "userEnabled", presets},
      {"toggleCapsHomeSymbol", click(p(&P::capsHomeSymbolCheckbox)),
       preset(&PC::toggleCapsHomeSymbol), "capsHomeSymbol", "userEnabled", presets},
      {"toggleApplyHyperToArrows", click(p(&P::applyHyperToArrowsCheckbox)),
       preset(&PC::toggleApplyHyperToArrows), "applyHyperToCapsArrows", "userEnabled", none},
      // The Shift presets and Hyper + Delete are carried out by the HID listener, which may
      // have to start for them.
      {"toggleLeftRightShiftCaps", click(p(&P::leftRightShiftCheckbox)),
       preset(&PC::toggleLeftRightShiftCaps), "leftRightShiftToCaps", "userEnabled", refresh},
      {"toggleDoubleShiftCaps", click(p(&P::doubleTapShiftCheckbox)),
       preset(&PC::toggleDoubleShiftCaps), "doubleShiftToCaps", "userEnabled", refresh},
      {"toggleShiftToBrace", click(p(&P::shiftToBraceCheckbox)), preset(&PC::toggleShiftToBrace),
       "shiftToBrace", "userEnabled", refresh},
      {"toggleHyperDeleteForward", click(p(&P::hyperDeleteCheckbox)),
       preset(&PC::toggleHyperDeleteForward), "hyperDeleteToForward", "userEnabled", refresh},
      {"toggleShiftDeleteForward", click(p(&P::shiftDeleteCheckbox)),
       preset(&PC::toggleShiftDeleteForward), "shiftDeleteToForward", "userEnabled", none},
      {"toggleRemapPaste", click(p(&P::pasteRemapCheckbox)), preset(&PC::toggleRemapPaste),
       "pasteRemapped", "userEnabled", none},
      {"toggleDeleteToForward", click(p(&P::deleteToForwardCheckbox)),
       preset(&PC::toggleDeleteToForward), "deleteToForward", "userEnabled", apply},
      {"toggleHomeEndLines", click(p(&P::homeEndCheckbox)), preset(&PC::toggleHomeEndLines),
       "homeEndLines", "userEnabled", {"post presetsUpdated"}},
      {"selectBrace", pick(p(&P::shiftToBraceSelect), 2), preset(&PC::selectBrace),
       "shiftToBraceSelection", "square", none},
      {"selectPasteRemapping", pick(p(&P::pasteRemapSelect), 3),
       preset(&PC::selectPasteRemapping), "pasteRemap", "both", none},

      {"selectKeyRemapSeek", pick(s(&S::remapKeySeekSelect), 101), seek(&SC::selectKeyRemapSeek),
       "seekRemapKeycode", "101", none},
      {"toggleHoldMode", click(s(&S::holdModeCheckbox)), seek(&SC::toggleHoldMode),
       "seekHoldMode", "userEnabled", none},
      {"toggleAxSeek", click(s(&S::axSeekCheckbox)), seek(&SC::toggleAxSeek), "seekOptions",
       "recognition|accessibility", none},
      {"toggleOnlyFrontmost", click(s(&S::onlyFrontmostCheckbox)), seek(&SC::toggleOnlyFrontmost),
       "seekFrontmostOnly", "userEnabled", none},
      {"toggleFrontmostFirst", click(s(&S::frontmostFirstCheckbox)),
       seek(&SC::toggleFrontmostFirst), "focusThenClick", "userEnabled", none},
      {"toggleSemicolonCycle", click(s(&S::semicolonCycleCheckbox)),
       seek(&SC::toggleSemicolonCycle), "semicolonCycleSeek", "userEnabled", none},
      {"toggleClickMode", click(s(&S::clickModesCheckbox)), seek(&SC::toggleClickMode),
       "modifierSeekMode", "modifierPassthrough", none},

      {"toggleLaunchOnLogin", click(t(&T::launchOnLoginCheckbox)),
       settings(&TC::toggleLaunchOnLogin), "launchOnLogin", "true", none},
      {"toggleRelaunchOnWake", click(t(&T::wakeRelaunchCheckbox)),
       settings(&TC::toggleRelaunchOnWake), "autoRestartOnWake", "userEnabled", none},
      {"toggleHideMenuBarIcon", click(t(&T::hideMenuBarIconCheckbox)),
       settings(&TC::toggleHideMenuBarIcon), "hideMenuBarIcon", "true", none},
      {"selectMenuBarIcon", pick(t(&T::menuBarIconSelect), 2), settings(&TC::selectMenuBarIcon),
       "statusIcon", "hyperIcon", none},
      {"toggleCheckForUpdatesAutomatically", click(t(&T::checkForUpdatesAutomaticallyCheckbox)),
       settings(&TC::toggleCheckForUpdatesAutomatically), "automaticUpdateChecks", "true", none},
      {"toggleICloudSync", click(t(&T::iCloudSyncCheckbox)), settings(&TC::toggleICloudSync),
       "iCloudSync", "userEnabled", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // A new world per row keeps one action's settings, journal and dialogs from reaching the next.
    PreferencesWorld w;
    // Opening loads the tabs, so it has to come before the controls are touched or the tab
    // controllers are asked for.
    Window& window = w.open();
    c.userInput(window);
    c.run(w.window);
    Default* setting = w.defaults().find(c.key);
    // A failed ASSERT ends the whole test, not just this row. It is needed because the next line
    // dereferences the pointer, but a misspelt key also keeps the later rows from running.
    ASSERT_NE(setting, nullptr);
    // Comparing text lets integers, booleans and enumerated settings share one column, as in 230,
    // true and userEnabled.
    EXPECT_EQ(setting->valueText(), c.value);
    // The whole list is compared, so an extra, missing or reordered request fails, and a row with
    // none demands silence.
    EXPECT_EQ(w.journal.entries, c.journal);
    // With default settings nothing else holds Caps Lock, so even the actions that can ask about a
    // conflict must go through without a dialog. No answer is queued for one.
    EXPECT_TRUE(w.alerts.shown().empty());
  }
}

}  // namespace
}  // namespace quintrel::testing
