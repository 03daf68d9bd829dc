/*
 * Implements the entry bar's window and lays out its content: the search row on top, the matches
 * list below. The constructor assembles the widgets, and build() later applies sizes, fonts and
 * visibility and keeps the layout for painting. Moves come from the program, from dragging or from
 * the window manager; each is told to the panel events as a pair of calls, and a shared flag keeps
 * the first two kinds from being told again by moveEvent. The place is stored in the settings
 * under the autosave name.
 */
#include "backends/qt/QtEntryBarPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>

#include "backends/qt/QtEntryBarButton.h"
#include "backends/qt/QtEntryBarField.h"
#include "backends/qt/QtEntryBarList.h"
#include "backends/qt/QtScreenSpace.h"

namespace quintrel {

namespace {

QFont::Weight qtWeight(EntryBarFont::Weight weight) {
  switch (weight) {
    case EntryBarFont::Weight::ultraLight: return QFont::ExtraLight;
    case EntryBarFont::Weight::thin: return QFont::Thin;
    case EntryBarFont::Weight::light: return QFont::Light;
    case EntryBarFont::Weight::regular: return QFont::Normal;
    case EntryBarFont::Weight::medium: return QFont::Medium;
    case EntryBarFont::Weight::semibold: return QFont::DemiBold;
    case EntryBarFont::Weight::bold: return QFont::Bold;
    case EntryBarFont::Weight::heavy: return QFont::ExtraBold;
    case EntryBarFont::Weight::black: return QFont::Black;
  }
  return QFont::Normal;
}

Rect toRect(const EntryBarRect& r) { return Rect{{r.origin.x, r.origin.y}, {r.size.width, r.size.height}}; }

}  // namespace

QtEntryBarPanel::QtEntryBarPanel(QtEntryBarField& field, QtEntryBarList& list,
                                 QtEntryBarButton& button)
    : field_(field), list_(list), button_(button) {
  setObjectName("entryBar");
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  stack_ = new QVBoxLayout(this);
  feedback_ = new QLabel;
  feedback_->setObjectName("entryBarFeedback");
  feedback_->setForegroundRole(QPalette::PlaceholderText);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(&button_);
  row->addWidget(&field_, 1);
  row->addWidget(feedback_);
  // From here the button, field and label are children of the panel, and the list follows on the
  // next line. Qt deletes children still alive when the panel goes, so the field, list and button
  // must either be destroyed earlier or be left to it.
  stack_->addLayout(row);
  stack_->addWidget(&list_, 1);
  // The list and the button stay hidden until build() decides whether to show them.
  list_.hide();
  button_.hide();
}

void QtEntryBarPanel::setTitle(const std::string& title) {
  setWindowTitle(QString::fromStdString(title));
}

void QtEntryBarPanel::setFrameAutosaveName(const std::string& name) {
  autosaveName_ = name;
  const QVariant saved = QSettings().value(QStringLiteral("frames/") + QString::fromStdString(name));
  // Only the position is stored, not the size. With nothing saved under this name the panel stays
  // where it is.
  if (saved.canConvert<QPoint>() && saved.isValid()) move(saved.toPoint());
}

void QtEntryBarPanel::saveFrame() {
  // Until an autosave name is set there is no key to store under, so moves are not remembered.
  if (!autosaveName_.empty()) {
    QSettings().setValue(QStringLiteral("frames/") + QString::fromStdString(autosaveName_), pos());
  }
}

EntryBarRect QtEntryBarPanel::frame() const {
  const Rect r = QtScreenSpace::fromQt(geometry());
  return {{r.origin.x, r.origin.y}, {r.size.width, r.size.height}};
}

void QtEntryBarPanel::setFrame(const EntryBarRect& frame) {
  const QRect target = QtScreenSpace::toQt(toRect(frame));
  // Only a new place is a move: the bar widens and narrows with the typed text, and a move
  // makes seek hide its marks and read the screen again.
  const bool moves = target.topLeft() != geometry().topLeft();
  // The first call has to come before the geometry changes and the second after it. Widening from
  // 400 to 500 at the same top left corner makes neither call.
  if (moves && events_) events_->panelWillMove();
  // setGeometry can run moveEvent before it returns; the flag stops that from reporting the same
  // move twice.
  movingItself_ = true;
  setGeometry(target);
  movingItself_ = false;
  if (moves && events_) events_->panelDidMove();
  saveFrame();
}

void QtEntryBarPanel::setFrameOrigin(const EntryBarPoint& origin) {
  // Starts from the current frame so that the size is kept, and uses setFrame for its move calls
  // and saving.
  EntryBarRect moved = frame();
  moved.origin = origin;
  setFrame(moved);
}

void QtEntryBarPanel::makeKeyAndOrderFront() {
  // The window has to be shown before it can be raised and activated. The focus then goes to the
  // field, whose key handling feeds the bar.
  show();
  raise();
  activateWindow();
  field_.setFocus(Qt::ActiveWindowFocusReason);
}

void QtEntryBarPanel::orderOut() {
  // Told before hiding, while the panel still counts as the active window; an inactive panel has
  // no keyboard to give up.
  if (isActiveWindow() && events_) events_->panelDidResignKey();
  hide();
}

// Handles the events that are waiting and returns, so the caller has to repeat it for as long as
// the session lasts.
void QtEntryBarPanel::runModalSession(EntryBarModalSession) { QApplication::processEvents(); }

void QtEntryBarPanel::build(const EntryBarLayout& layout) {
  layout_ = layout;
  const EntryBarEdgeInsets& insets = layout.edgeInsets;
  // The left inset and the row's leading inset are added before the fraction is cut: 12.5 + 4.75
  // gives 17, where cutting each first would give 16.
  stack_->setContentsMargins(static_cast<int>(insets.left + layout.searchRowLeadingInset),
                             static_cast<int>(insets.top), static_cast<int>(insets.right),
                             static_cast<int>(insets.bottom));
  QFont font = layout.font.family.empty() ? QApplication::font()
                                          : QFont(QString::fromStdString(layout.font.family));
  font.setPointSizeF(layout.font.size);
  font.setWeight(qtWeight(layout.font.weight));
  field_.setFont(font);
  field_.setPlaceholderText(QString::fromStdString(layout.placeholder));
  field_.setFixedHeight(static_cast<int>(layout.searchFieldHeight));
  field_.setStyleSheet(QStringLiteral("background: transparent;"));
  button_.setVisible(layout.showsSearchButton);
  button_.setMinimumWidth(static_cast<int>(layout.searchButtonMinWidth));
  if (const auto* trailing = std::any_cast<QWidget*>(&layout.trailingStackView)) {
    // The constructor adds the search row to the stack first, which is what makes item 0 a
    // QHBoxLayout. Anything inserted above it would break this cast. The extra widget lands right
    // of the feedback label.
    static_cast<QHBoxLayout*>(stack_->itemAt(0)->layout())->addWidget(*trailing);
  }
  list_.setVisible(layout.showsMatchesList);
  // Without focus of its own the list leaves the keyboard with the field when a row is clicked.
  list_.setFocusPolicy(layout.matchesListTakesFocus ? Qt::StrongFocus : Qt::NoFocus);
  list_.setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
  QFont rowFont = QApplication::font();
  list_.setFont(rowFont);
  list_.setUniformItemSizes(true);
  setContentSize(layout.size);
}

void QtEntryBarPanel::setContentSize(const EntryBarSize& size) {
  resize(static_cast<int>(size.width), static_cast<int>(size.height));
}

void QtEntryBarPanel::setStackSpacing(double spacing) {
  stack_->setSpacing(static_cast<int>(spacing));
}

void QtEntryBarPanel::setFeedbackText(const std::string& text) {
  feedback_->setText(QString::fromStdString(text));
}

bool QtEntryBarPanel::event(QEvent* event) {
  // Qt's window activation stands for gaining and losing the keyboard. Both events still go on to
  // QWidget.
  if (event->type() == QEvent::WindowActivate && events_) events_->panelDidBecomeKey();
  if (event->type() == QEvent::WindowDeactivate && events_) events_->panelDidResignKey();
  return QWidget::event(event);
}

void QtEntryBarPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A pen draws half its width on each side of the path. With a border 2 wide the path is moved in
  // by 1, so the stroke covers 0 to 2 instead of being cut at the window's edge.
  const double inset = layout_.borderWidth / 2;
  QPainterPath box;
  box.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                     layout_.borderCornerRadius, layout_.borderCornerRadius);
  QColor background = palette().color(QPalette::Window);
  background.setAlpha(245);
  // Only the rounded box is filled; the corners outside it stay see-through because of the
  // translucent background attribute.
  painter.fillPath(box, background);
  QColor border = palette().color(QPalette::WindowText);
  border.setAlpha(70);
  painter.setPen(QPen(border, layout_.borderWidth));
  painter.drawPath(box);
}

void QtEntryBarPanel::mousePressEvent(QMouseEvent* event) {
  // Where in the panel it was grabbed. Pressed at (510, 310) with the panel at (500, 300), the
  // offset is (10, 10); dragging to (530, 310) then moves the panel to (520, 300).
  dragOffset_ = event->globalPosition().toPoint() - pos();
  // A click right of the field puts the caret at the end of the text.
  if (event->position().x() > field_.geometry().right() && contentEvents_) {
    contentEvents_->placeholderClicked();
  }
}

void QtEntryBarPanel::mouseMoveEvent(QMouseEvent* event) {
  // A move event has no button of its own, so the held buttons are checked.
  if (!(event->buttons() & Qt::LeftButton)) return;
  // Every step of a drag makes its own pair of calls and stores the new place.
  if (events_) events_->panelWillMove();
  movingItself_ = true;
  move(event->globalPosition().toPoint() - dragOffset_);
  movingItself_ = false;
  if (events_) events_->panelDidMove();
  saveFrame();
}

void QtEntryBarPanel::moveEvent(QMoveEvent* event) {
  // A move the window manager made (the bar's own and the user's drags are told already).
  if (!movingItself_ && isVisible() && events_ && event->pos() != event->oldPos()) {
    // The window has already moved by now, so both calls come one after the other, only to keep
    // the pair complete.
    events_->panelWillMove();
    events_->panelDidMove();
  }
  QWidget::moveEvent(event);
}

}  // namespace quintrel
