/*
 * Shows the user how to give the program access to input devices, and reports the button and the
 * user's own closing to an AccessibilityGuideEvents object. The constructor fills in default
 * texts, which the setters can replace later. Closing has two ways in: the window's close control
 * reports closePressed(), while close() shuts the window without reporting, told apart by a flag
 * on the widget.
 */
#include "backends/qt/QtAccessibilityGuideWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace quintrel {

// The window itself: a user's close goes to the events instead of just hiding it.
class QtGuideWidget : public QWidget {
 public:
  std::function<void()> onUserClose;
  // True only while close() runs; closeEvent() looks the same for both kinds of closing otherwise.
  bool closingByProgram = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (!closingByProgram && onUserClose) onUserClose();
    // Accepting only hides the widget, as it is not set to be deleted on close, so it can be shown
    // again.
    event->accept();
  }
};

QtAccessibilityGuideWindow::QtAccessibilityGuideWindow()
    : window_(std::make_unique<QtGuideWidget>()) {
  window_->setObjectName("accessibilityGuideWindow");
  window_->setWindowTitle(QStringLiteral("Quintrel needs access to your keyboards"));
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(28, 22, 28, 22);
  layout->setSpacing(12);
  auto* heading = new QLabel(QStringLiteral("Quintrel needs access to your input devices"));
  QFont big = heading->font();
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  heading->setFont(big);
  path_ = new QLabel(QStringLiteral(
      "Quintrel reads the keyboards and touchpads and types through a virtual keyboard. "
      "Allow it once with the package's udev rule, or add yourself to the \"input\" group:"));
  path_->setObjectName("sysPrefsPathField");
  path_->setWordWrap(true);
  path_->setTextInteractionFlags(Qt::TextSelectableByMouse);  // commands to copy
  padlock_ = new QLabel(QStringLiteral(
      "sudo usermod -aG input $USER, then log out and in again. This window closes by itself "
      "as soon as the devices can be opened."));
  padlock_->setObjectName("padlockField");
  padlock_->setWordWrap(true);
  padlock_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  button_ = new QPushButton(QStringLiteral("Open Setup Instructions"));
  button_->setObjectName("openSysPrefsButton");
  layout->addWidget(heading);
  layout->addWidget(path_);
  layout->addWidget(padlock_);
  layout->addWidget(button_, 0, Qt::AlignRight);
  window_->setFixedWidth(520);
  // events_ is looked up at each click, not when connecting, so setEvents() may come later or
  // change the receiver. With a null pointer the click does nothing.
  QObject::connect(button_, &QPushButton::clicked, button_, [this] {
    if (events_) events_->openSettingsPressed();
  });
  window_->onUserClose = [this] {
    if (events_) events_->closePressed();
  };
}

// Stands after QtGuideWidget because deleting the window needs the complete class.
QtAccessibilityGuideWindow::~QtAccessibilityGuideWindow() = default;

// Only the pointer is kept, so the receiver must outlive its use here or be replaced with null
// first.
void QtAccessibilityGuideWindow::setEvents(AccessibilityGuideEvents* events) { events_ = events; }
void QtAccessibilityGuideWindow::setPathText(const std::string& text) {
  path_->setText(QString::fromStdString(text));
}
void QtAccessibilityGuideWindow::setButtonTitle(const std::string& title) {
  button_->setText(QString::fromStdString(title));
}
// The layout leaves out a hidden label, so the button moves up into its place.
void QtAccessibilityGuideWindow::setPadlockHidden(bool hidden) { padlock_->setHidden(hidden); }

// Raising and activating matter when the window is already open behind others, where show() alone
// changes nothing.
void QtAccessibilityGuideWindow::showAndMakeKey() {
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void QtAccessibilityGuideWindow::close() {
  // QWidget::close() calls closeEvent() before it returns, so the flag covers exactly this one
  // closing. It has to be cleared afterwards, or the user's next close would go unreported.
  window_->closingByProgram = true;
  window_->close();
  window_->closingByProgram = false;
}

bool QtAccessibilityGuideWindow::isMiniaturized() const { return window_->isMinimized(); }
void QtAccessibilityGuideWindow::deminiaturize() { window_->showNormal(); }
QWidget* QtAccessibilityGuideWindow::window() const { return window_.get(); }

}  // namespace quintrel
