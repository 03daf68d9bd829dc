/*
 * Joins the controllers' port to real Qt widgets. The build functions make the sidebar and the
 * pages, and the controls they need are owned through base pointers in controls_ while the named
 * fields point at single ones. State set by a controller comes in through the view structs
 * returned by the overrides, and user actions go out through callbacks that start from
 * controllers_.
 */
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "backends/qt/QtCheckbox.h"
#include "backends/qt/QtImage.h"
#include "backends/qt/QtLabel.h"
#include "backends/qt/QtPopUp.h"
#include "backends/qt/QtPopoverFactory.h"
#include "backends/qt/QtShortcutSlot.h"
#include "backends/qt/QtSlider.h"
#include "backends/qt/QtTabView.h"
#include "backends/qt/QtWindowFrame.h"
#include "ports/PreferencesWindow.h"

class QBoxLayout;
class QGridLayout;

namespace quintrel {

class PreferencesWindowController;
class SeekViewController;
class HyperSettingsViewController;
class PresetsViewController;
class SettingsViewController;

// The preferences window: a sidebar of four tab buttons beside the pages for seek, the hyper
// key, the presets and the application settings. Every control forwards the user's action to
// its tab's controller, found through `controllers` when the action happens.
class QtPreferencesWindow : public PreferencesWindow {
 public:
  using ControllerLookup = std::function<PreferencesWindowController*()>;

  // `shortcutRecorded` hears each global shortcut the user records.
  QtPreferencesWindow(ControllerLookup controllers, QtShortcutSlot::Recorded shortcutRecorded);
  ~QtPreferencesWindow() override;

  SideBarViews sideBarViews() override;
  SeekViews seekViews() override;
  HyperSettingsViews hyperSettingsViews() override;
  PresetsViews presetsViews() override;
  SettingsViews settingsViews() override;
  void show() override;

  // The widget still belongs to this object, so the pointer dies with it.
  QWidget* window() const { return window_.get(); }
  // A control by the name the views give it ("launchOnLoginCheckbox"), for tests.
  QWidget* control(const std::string& name) const;

 private:
  // Tab is deduced from both arguments, so a getter returning SeekViewController* accepts only a
  // SeekViewController method. A method inherited from a base class deduces the base instead and
  // does not compile.
  template <typename Tab>
  std::function<void()> forward(Tab* (PreferencesWindowController::*tab)(),
                                void (Tab::*action)());
  QtCheckbox& checkbox(const char* name, const QString& text, std::function<void()> action,
                       QBoxLayout* layout);
  // Takes no layout, unlike checkbox, so the caller has to place the widget.
  QtPopUp& popUp(const char* name, std::function<void()> action);
  QtImage& image(const char* name, int size);
  QtControl& infoButton(const char* name, std::function<void(const ControlView&)> show,
                        QBoxLayout* layout);
  QWidget* buildSideBar();
  QWidget* buildSeekTab();
  QWidget* buildHyperTab();
  QWidget* buildPresetsTab();
  QWidget* buildSettingsTab();
  // Returns the concrete type, which is lost once the control is stored as a QtWidgetHolder.
  template <typename T>
  T& keep(std::unique_ptr<T> control);

  // Can yield null, as the factory's default lookup does until another is set.
  ControllerLookup controllers_;
  // May be empty, since QtShortcutSlot tests it before calling.
  QtShortcutSlot::Recorded shortcutRecorded_;
  // Declared ahead of the members below because destruction runs in reverse: the holders go first
  // and the widget tree after them.
  std::unique_ptr<QWidget> window_;
  // Growing the vector moves the pointers and not the controls, so references to them stay valid;
  // erasing an entry would leave its field dangling.
  std::vector<std::unique_ptr<QtWidgetHolder>> controls_;
  std::unique_ptr<QtTabView> tabView_;
  std::unique_ptr<QtWindowFrame> frame_;
  QtPopoverFactory popovers_;

  // These fields own nothing. Every declarator needs its own {} to start as null.
  QtCheckbox *seekButton_{}, *hyperButton_{}, *presetsButton_{}, *settingsButton_{};
  // Seek tab.
  QtPopUp* remapKeySeekSelect_{};
  QtCheckbox *holdModeCheckbox_{}, *onlyFrontmostCheckbox_{}, *frontmostFirstCheckbox_{},
      *semicolonCycleCheckbox_{}, *clickModesCheckbox_{}, *axSeekCheckbox_{};
  QtShortcutSlot* shortcutStackView_{};
  // Hyper key tab.
  QtLabel* titleLabel_{};
  QtCheckbox *includeShiftCheckbox_{}, *clickEventsCheckbox_{}, *dragEventsCheckbox_{},
      *moveEventsCheckbox_{}, *scrollEventsCheckbox_{}, *keyRemapCheckbox_{},
      *mehRemapCheckbox_{}, *trackpadCheckbox_{}, *changeMenuBarIconCheckbox_{},
      *hapticFeedbackCheckbox_{};
  QtImage *physicalKeyImage_{}, *mehKeyImage_{}, *trackpadGestureImageView_{};
  QtPopUp *physicalKeySelect_{}, *mehKeySelect_{}, *trackpadGestureSelect_{};
  // Presets tab.
  QtCheckbox *capsLockRemapCheckbox_{}, *quickPressCheckbox_{}, *capsSpaceCheckbox_{},
      *capsWasdCheckbox_{}, *capsHjklCheckbox_{}, *applyHyperToArrowsCheckbox_{},
      *capsHomeSymbolCheckbox_{}, *leftRightShiftCheckbox_{}, *doubleTapShiftCheckbox_{},
      *shiftToBraceCheckbox_{}, *shiftDeleteCheckbox_{}, *hyperDeleteCheckbox_{},
      *deleteToForwardCheckbox_{}, *winKeyRemapCheckbox_{}, *pasteRemapCheckbox_{},
      *homeEndCheckbox_{};
  QtPopUp *capsLockRemapSelect_{}, *quickPressKeySelect_{}, *shiftToBraceSelect_{},
      *pasteRemapSelect_{};
  // QtSlider::setValue drops the fraction, so 2.9 becomes 2, and runs no action; the label beside
  // it must be set separately.
  QtSlider* quickPressSlider_{};
  QtLabel* quickPressDurationLabel_{};
  // Settings tab.
  QtCheckbox *launchOnLoginCheckbox_{}, *wakeRelaunchCheckbox_{}, *hideMenuBarIconCheckbox_{},
      *checkForUpdatesAutomaticallyCheckbox_{}, *iCloudSyncCheckbox_{};
  QtLabel* versionButton_{};
  QtControl* wakeRelaunchStackView_{};
  QtPopUp* menuBarIconSelect_{};
};

}  // namespace quintrel
