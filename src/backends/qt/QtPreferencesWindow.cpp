/*
 * Builds the preferences window in code and ties its widgets to the controllers of the tabs. Each
 * build function makes the Qt widgets of one area, wraps those a controller works with in adapters
 * stored by keep(), and notes them in member pointers. The functions ending in Views hand these
 * out as references, so they depend on the constructor having run every build function. In the
 * other direction, a user's action looks up its controller at the moment it happens and calls one
 * method on it.
 */
#include "backends/qt/QtPreferencesWindow.h"

#include <QApplication>
#include <QEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "backends/qt/QtImages.h"
#include "preferences/HyperSettingsViewController.h"
#include "preferences/PreferencesWindowController.h"
#include "preferences/PresetsViewController.h"
#include "preferences/SeekViewController.h"
#include "preferences/SettingsViewController.h"
#include "preferences/SideBarTabViewController.h"

namespace quintrel {

namespace {

// Passing the parent installs the layout on it, so the parent must not have a layout yet.
QVBoxLayout* column(QWidget* parent) {
  auto* layout = new QVBoxLayout(parent);
  layout->setSpacing(6);
  return layout;
}

// The box comes back without a layout of its own; callers pass it to column() to be able to fill
// it.
QGroupBox* group(const QString& title, QBoxLayout* into) {
  auto* box = new QGroupBox(title);
  into->addWidget(box);
  return box;
}

// Keeps a group box shown only while one of its controls is: a group whose controls the
// controller hides all at once would otherwise stay on screen as an empty frame.
class ShownWithItsControls : public QObject {
 public:
  // Being a child of the box, the object is deleted with it and needs no other owner.
  explicit ShownWithItsControls(QGroupBox* box) : QObject(box), box_(box) {}

  // Updates at once, so the box is right even if no control changes after this.
  void watch(QWidget* control) {
    controls_.push_back(control);
    control->installEventFilter(this);
    update();
  }

  bool eventFilter(QObject*, QEvent* event) override {
    // These two events tell of a control's own show or hide, and arrive even while the window is
    // closed or another tab is in front. The ordinary show and hide events depend on the parents
    // being visible too.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) update();
    // The event is just observed; returning true would keep it from the control.
    return false;
  }

 private:
  void update() {
    // isHidden() looks at the control's own state. isVisible() would also be false whenever the
    // box itself is hidden, so a hidden box could not come back. With two controls, hiding one
    // leaves the box shown and hiding both hides it.
    const bool any = std::any_of(controls_.begin(), controls_.end(),
                                 [](QWidget* control) { return !control->isHidden(); });
    box_->setHidden(!any);
  }

  QGroupBox* box_;
  std::vector<QWidget*> controls_;
};

QLabel* note(const QString& text, QBoxLayout* into) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  QFont small = label->font();
  // Relative to the current font, so it follows the user's setting: 10 points become 9.
  small.setPointSizeF(small.pointSizeF() * 0.9);
  label->setFont(small);
  // A palette role rather than a fixed colour lets the text follow a change of theme.
  label->setForegroundRole(QPalette::PlaceholderText);
  into->addWidget(label);
  return label;
}

}  // namespace

QtPreferencesWindow::QtPreferencesWindow(ControllerLookup controllers,
                                         QtShortcutSlot::Recorded shortcutRecorded)
    : controllers_(std::move(controllers)),
      shortcutRecorded_(std::move(shortcutRecorded)),
      window_(std::make_unique<QWidget>()) {
  window_->setObjectName("preferencesWindow");
  window_->setWindowTitle(QStringLiteral("Quintrel Preferences"));
  auto* pages = new QStackedWidget;
  // The order of the pages has to agree with the titles given to the tab view and with the tags in
  // buildSideBar(): 0 Seek, 1 Hyper Key, 2 Presets, 3 Settings. Moving a page means changing all
  // three.
  pages->addWidget(buildSeekTab());
  pages->addWidget(buildHyperTab());
  pages->addWidget(buildPresetsTab());
  pages->addWidget(buildSettingsTab());
  tabView_ = std::make_unique<QtTabView>(
      pages, QStringList{"Seek", "Hyper Key", "Presets", "Settings"});
  frame_ = std::make_unique<QtWindowFrame>(window_.get());

  auto* layout = new QHBoxLayout(window_.get());
  // Without margins the side bar reaches the window's edges; the content area sets its own margins
  // below.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildSideBar());
  auto* content = new QWidget;
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(16, 12, 16, 12);
  contentLayout->addWidget(pages);
  // The stretch gives the content all the extra width, as the side bar's width is fixed.
  layout->addWidget(content, 1);
}

// References handed out by the functions ending in Views are dead from here on, so controllers
// must no longer use them.
QtPreferencesWindow::~QtPreferencesWindow() {
  // The adapters go before the widgets they point at.
  controls_.clear();
}

// Stores an adapter for the life of the window and returns a reference to it. The object itself
// stays where it is on the heap when its pointer moves into controls_, so the reference, and the
// member pointers made from it, remain good.
template <typename T>
T& QtPreferencesWindow::keep(std::unique_ptr<T> control) {
  T& kept = *control;
  controls_.push_back(std::move(control));
  return kept;
}

// Joins a getter of the window controller and a method of that tab's controller into a callback
// without arguments. With seek and toggleHoldMode, a click ends in
// controllers_()->seek()->toggleHoldMode(). The lookup waits until the call, so widgets can be
// wired before a controller exists; while either lookup gives null, the action does nothing. The
// callback holds this, so it must not outlive the window object.
template <typename Tab>
std::function<void()> QtPreferencesWindow::forward(Tab* (PreferencesWindowController::*tab)(),
                                                   void (Tab::*action)()) {
  return [this, tab, action] {
    if (PreferencesWindowController* windowController = controllers_()) {
      if (Tab* controller = (windowController->*tab)()) (controller->*action)();
    }
  };
}

// The object name is what control() searches for. With a null layout the box has no parent yet,
// and the caller has to place it, as the rows of the Hyper tab do.
QtCheckbox& QtPreferencesWindow::checkbox(const char* name, const QString& text,
                                          std::function<void()> action, QBoxLayout* layout) {
  auto* box = new QCheckBox(text);
  box->setObjectName(name);
  if (layout) layout->addWidget(box);
  return keep(std::make_unique<QtCheckbox>(box, std::move(action)));
}

// The combo is not placed here. The caller adds combo() to a layout, which gives it a parent and
// so an owner; until then control() cannot find it.
QtPopUp& QtPreferencesWindow::popUp(const char* name, std::function<void()> action) {
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  combo->setMaxVisibleItems(16);
  return keep(std::make_unique<QtPopUp>(combo, std::move(action)));
}

// The label is fixed to the size the picture is drawn at, so the row around it keeps its shape
// while there is no picture yet or when it changes. Like popUp(), this leaves placing the widget
// to the caller.
QtImage& QtPreferencesWindow::image(const char* name, int size) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setFixedSize(size, size);
  return keep(std::make_unique<QtImage>(label, size));
}

// Makes a small "?" button whose click passes its own adapter to show. The adapter serves as the
// anchor, which lets QtPopover::showRightOf() find the widget to open beside.
QtControl& QtPreferencesWindow::infoButton(const char* name,
                                           std::function<void(const ControlView&)> show,
                                           QBoxLayout* layout) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setText(QStringLiteral("?"));
  button->setToolTip(QStringLiteral("More about this"));
  button->setAutoRaise(true);
  layout->addWidget(button);
  QtControl& control = keep(std::make_unique<QtControl>(button));
  // Capturing the adapter by reference works because keep() holds it until the window's
  // destructor.
  QObject::connect(button, &QToolButton::clicked, button,
                   [&control, show = std::move(show)] { show(control); });
  return control;
}

QWidget* QtPreferencesWindow::buildSideBar() {
  auto* bar = new QFrame;
  bar->setObjectName("sideBar");
  bar->setAutoFillBackground(true);
  bar->setBackgroundRole(QPalette::AlternateBase);
  bar->setFixedWidth(132);
  auto* layout = column(bar);
  layout->setContentsMargins(8, 14, 8, 14);
  const QColor ink = QApplication::palette().color(QPalette::WindowText);
  // Makes one side bar button and returns the address of its kept adapter for a member pointer.
  // The tag is the number of the page the button stands for.
  auto button = [&](const char* name, const QString& text, const char* image, int tag) {
    auto* tabButton = new QToolButton;
    tabButton->setObjectName(name);
    tabButton->setText(text);
    tabButton->setIcon(QIcon(QtImages::pixmap(image, 32, ink)));
    tabButton->setIconSize(QSize(32, 32));
    tabButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tabButton->setAutoRaise(true);
    tabButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(tabButton);
    // The click does not turn the page itself. It asks the side bar's controller to select the
    // tab, so that the controller stays in charge of the selection; without a controller nothing
    // happens.
    return &keep(std::make_unique<QtCheckbox>(tabButton, [this, tag] {
      if (PreferencesWindowController* controller = controllers_()) {
        if (auto* sideBar = controller->sideBar()) sideBar->selectTab(tag);
      }
    }));
  };
  // The last argument is the page's position in the stack filled by the constructor.
  seekButton_ = button("seekButton", "Seek", "menuTemplate", 0);
  hyperButton_ = button("hyperButton", "Hyper Key", "HyperStatusTemplate", 1);
  presetsButton_ = button("presetsButton", "Presets", "capslockTemplate", 2);
  settingsButton_ = button("settingsButton", "Settings", "StatusTemplate", 3);
  // The stretch takes the spare height and keeps the buttons at the top.
  layout->addStretch(1);
  return bar;
}

QWidget* QtPreferencesWindow::buildSeekTab() {
  using C = SeekViewController;
  // This is the getter, not the controller: forward() calls it anew for each action.
  constexpr auto tab = &PreferencesWindowController::seek;
  auto* page = new QWidget;
  auto* layout = column(page);

  auto* keys = column(group("Start seek", layout));
  // A row layout made on its own has no widget behind it, so what is put in it has no parent until
  // addLayout() joins the row to the group. Every row built this way needs that closing call, or
  // its widgets do not appear in the window.
  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(new QLabel("Seek key:"));
  remapKeySeekSelect_ = &popUp("remapKeySeekSelect", forward(tab, &C::selectKeyRemapSeek));
  keyRow->addWidget(remapKeySeekSelect_->combo());
  keyRow->addStretch(1);
  // forward() does not fit here because showInfo() takes the sender, so the lambda does the same
  // two null checks itself.
  infoButton("seekInfoButton", [this](const ControlView& sender) {
    if (auto* c = controllers_(); c && c->seek()) c->seek()->showInfo(sender);
  }, keyRow);
  keys->addLayout(keyRow);
  holdModeCheckbox_ = &checkbox("holdModeCheckbox", "Hold the seek key instead of pressing it",
                                forward(tab, &C::toggleHoldMode), keys);
  // The label and the shortcut share one widget, because the adapter needs a widget to work on and
  // a plain row layout is not one.
  auto* shortcutHolder = new QWidget;
  shortcutHolder->setObjectName("shortcutStackView");
  auto* shortcutRow = new QHBoxLayout(shortcutHolder);
  shortcutRow->setContentsMargins(0, 0, 0, 0);
  shortcutRow->addWidget(new QLabel("Shortcut:"));
  // The slot receives the holder with its layout and label already in place, along with the
  // callback that the constructor stored before building any tab.
  shortcutStackView_ = &keep(std::make_unique<QtShortcutSlot>(shortcutHolder, shortcutRecorded_));
  keys->addWidget(shortcutHolder);

  auto* search = column(group("Searching", layout));
  auto* axRow = new QHBoxLayout;
  axSeekCheckbox_ = &checkbox("axSeekCheckbox", "Search accessibility text too",
                              forward(tab, &C::toggleAxSeek), axRow);
  axRow->addStretch(1);
  infoButton("accessibilityInfoButton", [this](const ControlView& sender) {
    if (auto* c = controllers_(); c && c->seek()) c->seek()->showAccessibilityInfo(sender);
  }, axRow);
  search->addLayout(axRow);
  onlyFrontmostCheckbox_ = &checkbox("onlyFrontmostCheckbox", "Search the front window only",
                                     forward(tab, &C::toggleOnlyFrontmost), search);
  semicolonCycleCheckbox_ = &checkbox("semicolonCycleCheckbox",
                                      "Semicolon moves to the next match",
                                      forward(tab, &C::toggleSemicolonCycle), search);

  // Each group follows the same pattern: a titled box, a column inside it, and one adapter for
  // each option. A new option also needs its member pointer and its place in seekViews().
  auto* clicking = column(group("Clicking", layout));
  frontmostFirstCheckbox_ = &checkbox("frontmostFirstCheckbox",
                                      "Bring the window forward before clicking",
                                      forward(tab, &C::toggleFrontmostFirst), clicking);
  auto* modesRow = new QHBoxLayout;
  clickModesCheckbox_ = &checkbox("clickModesCheckbox", "Modifier keys choose the kind of click",
                                  forward(tab, &C::toggleClickMode), modesRow);
  modesRow->addStretch(1);
  infoButton("clickModesInfoButton", [this](const ControlView& sender) {
    if (auto* c = controllers_(); c && c->seek()) c->seek()->showClickModesInfo(sender);
  }, modesRow);
  clicking->addLayout(modesRow);
  // Without this stretch the groups would spread out over the full height of the page.
  layout->addStretch(1);
  return page;
}

QWidget* QtPreferencesWindow::buildHyperTab() {
  using C = HyperSettingsViewController;
  constexpr auto tab = &PreferencesWindowController::hyperSettings;
  auto* page = new QWidget;
  auto* layout = column(page);
  auto* titleRow = new QHBoxLayout;
  // The label starts empty; its text is set through the titleLabel_ adapter.
  auto* title = new QLabel;
  title->setObjectName("titleLabel");
  QFont big = title->font();
  // Scaled from the current font, so 10 points become 13.
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  title->setFont(big);
  titleLabel_ = &keep(std::make_unique<QtLabel>(title));
  titleRow->addWidget(title);
  titleRow->addStretch(1);
  infoButton("hyperInfoButton", [this](const ControlView& sender) {
    if (auto* c = controllers_(); c && c->hyperSettings()) c->hyperSettings()->showInfo(sender);
  }, titleRow);
  layout->addLayout(titleRow);

  auto* keys = new QGridLayout;
  keys->setHorizontalSpacing(10);
  // Fills one grid row with a picture, a check box and a choice, in columns 0 to 2. The three
  // adapters are written to the members passed by reference, so one call sets all that
  // hyperSettingsViews() needs for that row. The two method pointers are the actions of the check
  // box and of the choice.
  auto keyRow = [&](int row, QtImage*& picture, const char* imageName, QtCheckbox*& box,
                    const char* boxName, const QString& text, void (C::*toggle)(),
                    QtPopUp*& select, const char* selectName, void (C::*choose)()) {
    picture = &image(imageName, 40);
    // No layout is passed, since the box goes into a grid cell two lines further down.
    box = &checkbox(boxName, text, forward(tab, toggle), nullptr);
    select = &popUp(selectName, forward(tab, choose));
    keys->addWidget(picture->widget(), row, 0);
    keys->addWidget(box->widget(), row, 1);
    keys->addWidget(select->combo(), row, 2);
  };
  keyRow(0, physicalKeyImage_, "physicalKeyImage", keyRemapCheckbox_, "keyRemapCheckbox",
         "Hyper key", &C::togglePhysicalKeyRemap, physicalKeySelect_, "physicalKeySelect",
         &C::selectPhysicalKey);
  keyRow(1, mehKeyImage_, "mehKeyImage", mehRemapCheckbox_, "mehRemapCheckbox", "Meh key",
         &C::toggleMehKeyRemap, mehKeySelect_, "mehKeySelect", &C::selectMehKey);
  keyRow(2, trackpadGestureImageView_, "trackpadGestureImageView", trackpadCheckbox_,
         "trackpadCheckbox", "Trackpad slide", &C::toggleTrackpad, trackpadGestureSelect_,
         "trackpadGestureSelect", &C::selectGesture);
  // Column 3 holds nothing and takes the spare width, which keeps the other three close together.
  keys->setColumnStretch(3, 1);
  layout->addLayout(keys);

  auto* applies = column(group("Hyper applies to", layout));
  includeShiftCheckbox_ = &checkbox("includeShiftCheckbox", "Shift (Hyper is \u2303\u2325\u2318\u21E7)",
                                    forward(tab, &C::toggleShift), applies);
  auto* mouse = new QHBoxLayout;
  clickEventsCheckbox_ = &checkbox("clickEventsCheckbox", "Clicks", forward(tab, &C::toggleClickEvents), mouse);
  dragEventsCheckbox_ = &checkbox("dragEventsCheckbox", "Drags", forward(tab, &C::toggleDragEvents), mouse);
  moveEventsCheckbox_ = &checkbox("moveEventsCheckbox", "Moves", forward(tab, &C::toggleMoveEvents), mouse);
  scrollEventsCheckbox_ = &checkbox("scrollEventsCheckbox", "Scrolls", forward(tab, &C::toggleScrollEvents), mouse);
  mouse->addStretch(1);
  applies->addLayout(mouse);

  // Both options belong to the trackpad slide: the controller hides them while it is off.
  QGroupBox* feedbackBox = group("While Hyper is held", layout);
  // The box has no adapter, so this name is the way to reach it, through control().
  feedbackBox->setObjectName("whileHyperHeldGroup");
  auto* feedback = column(feedbackBox);
  changeMenuBarIconCheckbox_ = &checkbox("changeMenuBarIconCheckbox", "Change the status icon",
                                         forward(tab, &C::toggleChangeMenuBarIcon), feedback);
  hapticFeedbackCheckbox_ = &checkbox("hapticFeedbackCheckbox", "Haptic feedback on the trackpad",
                                      forward(tab, &C::toggleHapticFeedback), feedback);
  // The check boxes are already in the box at this point, and that matters: Qt counts a widget
  // without a parent as hidden until it is shown, so watching them earlier would hide the whole
  // group.
  auto* followsOptions = new ShownWithItsControls(feedbackBox);
  followsOptions->watch(changeMenuBarIconCheckbox_->widget());
  followsOptions->watch(hapticFeedbackCheckbox_->widget());
  layout->addStretch(1);
  return page;
}

QWidget* QtPreferencesWindow::buildPresetsTab() {
  using C = PresetsViewController;
  constexpr auto tab = &PreferencesWindowController::presets;
  auto* page = new QWidget;
  auto* columns = new QHBoxLayout(page);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  // Both columns join the page before they are filled, so the groups get their parent as soon as
  // they are added. Equal stretch factors split the width in half.
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  auto* caps = column(group("Caps Lock", left));
  auto* capsRow = new QHBoxLayout;
  capsLockRemapCheckbox_ = &checkbox("capsLockRemapCheckbox", "Caps Lock acts as",
                                     forward(tab, &C::toggleCapsLockRemap), capsRow);
  // The check box and the choice are separate controls with separate actions; the row just lets
  // them read as one sentence.
  capsLockRemapSelect_ = &popUp("capsLockRemapSelect", forward(tab, &C::selectCapsLockRemap));
  capsRow->addWidget(capsLockRemapSelect_->combo());
  capsRow->addStretch(1);
  caps->addLayout(capsRow);
  capsSpaceCheckbox_ = &checkbox("capsSpaceCheckbox", "Caps + Space is Return",
                                 forward(tab, &C::toggleCapsSpace), caps);
  capsWasdCheckbox_ = &checkbox("capsWasdCheckbox", "Caps + WASD are arrows",
                                forward(tab, &C::toggleCapsWasd), caps);
  capsHjklCheckbox_ = &checkbox("capsHjklCheckbox", "Caps + HJKL are arrows",
                                forward(tab, &C::toggleCapsHjkl), caps);
  applyHyperToArrowsCheckbox_ = &checkbox("applyHyperToArrowsCheckbox", "Arrows keep Hyper",
                                          forward(tab, &C::toggleApplyHyperToArrows), caps);
  capsHomeSymbolCheckbox_ = &checkbox("capsHomeSymbolCheckbox", "Caps + home row types symbols",
                                      forward(tab, &C::toggleCapsHomeSymbol), caps);

  auto* quick = column(group("Quick press", left));
  auto* quickRow = new QHBoxLayout;
  quickPressCheckbox_ = &checkbox("quickPressCheckbox", "A quick Hyper press sends",
                                  forward(tab, &C::toggleQuickPress), quickRow);
  quickPressKeySelect_ = &popUp("quickPressKeySelect", forward(tab, &C::selectQuickPressKey));
  quickRow->addWidget(quickPressKeySelect_->combo());
  quickRow->addStretch(1);
  quick->addLayout(quickRow);
  auto* durationRow = new QHBoxLayout;
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName("quickPressSlider");
  // The range limits what the user can pick to 50 through 1000. The arrow keys move by 10 and the
  // page keys by 50, so 19 page steps cross the whole range.
  slider->setRange(50, 1000);
  slider->setSingleStep(10);
  slider->setPageStep(50);
  // The handler takes the slider's phase and passes it on, which forward() cannot do, as its
  // methods take no argument.
  quickPressSlider_ = &keep(std::make_unique<QtSlider>(slider, [this](SliderPhase phase) {
    if (auto* c = controllers_(); c && c->presets()) c->presets()->selectQuickPressDuration(phase);
  }));
  auto* duration = new QLabel;
  duration->setObjectName("quickPressDurationLabel");
  // A minimum width keeps the slider from changing length as the text beside it gets longer or
  // shorter.
  duration->setMinimumWidth(60);
  quickPressDurationLabel_ = &keep(std::make_unique<QtLabel>(duration));
  durationRow->addWidget(new QLabel("Within"));
  durationRow->addWidget(slider, 1);
  durationRow->addWidget(duration);
  quick->addLayout(durationRow);
  // Each column ends in its own stretch, so the shorter one does not pull its groups apart to
  // match the taller.
  left->addStretch(1);

  auto* shift = column(group("Shift", right));
  leftRightShiftCheckbox_ = &checkbox("leftRightShiftCheckbox", "Both Shift keys toggle Caps Lock",
                                      forward(tab, &C::toggleLeftRightShiftCaps), shift);
  doubleTapShiftCheckbox_ = &checkbox("doubleTapShiftCheckbox", "Double-tap Shift toggles Caps Lock",
                                      forward(tab, &C::toggleDoubleShiftCaps), shift);
  auto* braceRow = new QHBoxLayout;
  shiftToBraceCheckbox_ = &checkbox("shiftToBraceCheckbox", "Tapping Shift types",
                                    forward(tab, &C::toggleShiftToBrace), braceRow);
  shiftToBraceSelect_ = &popUp("shiftToBraceSelect", forward(tab, &C::selectBrace));
  braceRow->addWidget(shiftToBraceSelect_->combo());
  braceRow->addStretch(1);
  shift->addLayout(braceRow);

  // The short name is needed because delete is a C++ keyword.
  auto* del = column(group("Delete", right));
  shiftDeleteCheckbox_ = &checkbox("shiftDeleteCheckbox", "Shift + Delete deletes forward",
                                   forward(tab, &C::toggleShiftDeleteForward), del);
  hyperDeleteCheckbox_ = &checkbox("hyperDeleteCheckbox", "Hyper + Delete deletes forward",
                                   forward(tab, &C::toggleHyperDeleteForward), del);
  deleteToForwardCheckbox_ = &checkbox("deleteToForwardCheckbox", "Delete always deletes forward",
                                       forward(tab, &C::toggleDeleteToForward), del);

  auto* other = column(group("Other keys", right));
  winKeyRemapCheckbox_ = &checkbox("winKeyRemapCheckbox", "Windows keyboards: swap Alt and Win",
                                   forward(tab, &C::toggleWinRemap), other);
  auto* pasteRow = new QHBoxLayout;
  pasteRemapCheckbox_ = &checkbox("pasteRemapCheckbox", "Paste with",
                                  forward(tab, &C::toggleRemapPaste), pasteRow);
  pasteRemapSelect_ = &popUp("pasteRemapSelect", forward(tab, &C::selectPasteRemapping));
  pasteRow->addWidget(pasteRemapSelect_->combo());
  pasteRow->addStretch(1);
  other->addLayout(pasteRow);
  homeEndCheckbox_ = &checkbox("homeEndCheckbox", "Home and End move within the line",
                               forward(tab, &C::toggleHomeEndLines), other);
  right->addStretch(1);
  return page;
}

QWidget* QtPreferencesWindow::buildSettingsTab() {
  using C = SettingsViewController;
  constexpr auto tab = &PreferencesWindowController::settings;
  auto* page = new QWidget;
  auto* layout = column(page);

  auto* start = column(group("Starting", layout));
  launchOnLoginCheckbox_ = &checkbox("launchOnLoginCheckbox", "Start Quintrel at login",
                                     forward(tab, &C::toggleLaunchOnLogin), start);
  // The check box and its note sit in one widget, so that the adapter made below can act on both
  // together, while wakeRelaunchCheckbox_ still stands for the check box alone.
  auto* relaunchRow = new QWidget;
  relaunchRow->setObjectName("wakeRelaunchStackView");
  auto* relaunchLayout = new QVBoxLayout(relaunchRow);
  relaunchLayout->setContentsMargins(0, 0, 0, 0);
  wakeRelaunchCheckbox_ = &checkbox("wakeRelaunchCheckbox", "Restart after the computer wakes",
                                    forward(tab, &C::toggleRelaunchOnWake), relaunchLayout);
  note("Helps the trackpad slide recover after sleep.", relaunchLayout);
  wakeRelaunchStackView_ = &keep(std::make_unique<QtControl>(relaunchRow));
  start->addWidget(relaunchRow);

  auto* icon = column(group("Status icon", layout));
  hideMenuBarIconCheckbox_ = &checkbox("hideMenuBarIconCheckbox", "Hide the status icon",
                                       forward(tab, &C::toggleHideMenuBarIcon), icon);
  note("Open Quintrel again to reach its menu while the icon is hidden.", icon);
  auto* iconRow = new QHBoxLayout;
  iconRow->addWidget(new QLabel("Icon:"));
  menuBarIconSelect_ = &popUp("menuBarIconSelect", forward(tab, &C::selectMenuBarIcon));
  iconRow->addWidget(menuBarIconSelect_->combo());
  iconRow->addStretch(1);
  icon->addLayout(iconRow);

  auto* sync = column(group("Sync and updates", layout));
  iCloudSyncCheckbox_ = &checkbox("iCloudSyncCheckbox", "Sync settings through the sync folder",
                                  forward(tab, &C::toggleICloudSync), sync);
  checkForUpdatesAutomaticallyCheckbox_ =
      &checkbox("checkForUpdatesAutomaticallyCheckbox", "Check for updates automatically",
                forward(tab, &C::toggleCheckForUpdatesAutomatically), sync);
  auto* versionRow = new QHBoxLayout;
  // The button is created without a title. It gets one through versionButton_, as QtLabel writes
  // to buttons as well as to labels.
  auto* version = new QPushButton;
  version->setObjectName("versionButton");
  version->setToolTip("Check for updates now");
  versionButton_ = &keep(std::make_unique<QtLabel>(version));
  // The label adapter carries no action, so the click is connected directly. Qt drops the signal's
  // checked argument for a callback that takes none.
  QObject::connect(version, &QPushButton::clicked, version, forward(tab, &C::checkForUpdates));
  versionRow->addWidget(version);
  versionRow->addStretch(1);
  sync->addLayout(versionRow);
  layout->addStretch(1);
  return page;
}

// The references point into the adapters that keep() stored, so they hold until the window is
// destroyed. The pointers are set in buildSideBar(), and the tab view and frame in the
// constructor.
SideBarViews QtPreferencesWindow::sideBarViews() {
  return {*seekButton_, *hyperButton_, *presetsButton_, *settingsButton_, *tabView_, *frame_};
}

// The values are matched by position. Several neighbours have the same type, so swapping two of
// them would still compile and would tie a controller to the wrong check box. popovers_ is a
// member shared with the Hyper tab.
SeekViews QtPreferencesWindow::seekViews() {
  return {*remapKeySeekSelect_,    *holdModeCheckbox_,      *shortcutStackView_,
          *onlyFrontmostCheckbox_, *frontmostFirstCheckbox_, *semicolonCycleCheckbox_,
          *clickModesCheckbox_,    *axSeekCheckbox_,        popovers_};
}

// Each picture, check box and choice of a grid row follow one another here, in the order in which
// keyRow fills them.
HyperSettingsViews QtPreferencesWindow::hyperSettingsViews() {
  return {*titleLabel_,          *includeShiftCheckbox_,     *clickEventsCheckbox_,
          *dragEventsCheckbox_,  *moveEventsCheckbox_,       *scrollEventsCheckbox_,
          *physicalKeyImage_,    *keyRemapCheckbox_,         *physicalKeySelect_,
          *mehKeyImage_,         *mehRemapCheckbox_,         *mehKeySelect_,
          *trackpadGestureImageView_, *trackpadCheckbox_,    *trackpadGestureSelect_,
          *changeMenuBarIconCheckbox_, *hapticFeedbackCheckbox_, popovers_};
}

// The order is that of the receiving struct and differs from the order on the page: quick press
// comes before the Caps Lock combinations here, for example. A new control has to be added at the
// matching position in both places.
PresetsViews QtPreferencesWindow::presetsViews() {
  return {*capsLockRemapCheckbox_,   *capsLockRemapSelect_,   *quickPressCheckbox_,
          *quickPressKeySelect_,     *quickPressSlider_,      *quickPressDurationLabel_,
          *capsSpaceCheckbox_,       *capsWasdCheckbox_,      *capsHjklCheckbox_,
          *applyHyperToArrowsCheckbox_, *capsHomeSymbolCheckbox_, *leftRightShiftCheckbox_,
          *doubleTapShiftCheckbox_,  *shiftToBraceCheckbox_,  *shiftToBraceSelect_,
          *shiftDeleteCheckbox_,     *hyperDeleteCheckbox_,   *deleteToForwardCheckbox_,
          *winKeyRemapCheckbox_,     *pasteRemapCheckbox_,    *pasteRemapSelect_,
          *homeEndCheckbox_};
}

// versionButton_ gives the controller just the button's title; the click reaches it by the
// connection made in buildSettingsTab().
SettingsViews QtPreferencesWindow::settingsViews() {
  return {*launchOnLoginCheckbox_,   *versionButton_,          *wakeRelaunchCheckbox_,
          *wakeRelaunchStackView_,   *hideMenuBarIconCheckbox_,
          *checkForUpdatesAutomaticallyCheckbox_, *menuBarIconSelect_, *iCloudSyncCheckbox_};
}

// Showing a window that is already open changes nothing, so raising and activating bring it
// forward when it lies behind others.
void QtPreferencesWindow::show() {
  window_->show();
  window_->raise();
  window_->activateWindow();
}

// Searches all levels below the window by object name and returns null for an unknown name. The
// window itself is not part of the search, and widgets made without a name, such as the plain row
// labels, cannot be found this way.
QWidget* QtPreferencesWindow::control(const std::string& name) const {
  return window_->findChild<QWidget*>(QString::fromStdString(name));
}

}  // namespace quintrel
