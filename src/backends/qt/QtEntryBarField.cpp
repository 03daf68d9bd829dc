/*
 * Implements the entry bar's search field on a Qt line edit. Key presses are translated and shown
 * to the filters before the line edit may type them, and edits by the user are then reported to
 * the events. Ranges are converted both ways, because the bar counts code points while Qt counts
 * UTF-16 units. Text set by the program is not reported as a change.
 */
#include "backends/qt/QtEntryBarField.h"

#include <QKeyEvent>

#include "keyboard/EventFlags.h"
#include "keyboard/KeyCode.h"

namespace quintrel {

namespace {

// Code points, which the bar counts in, against Qt's UTF-16 positions.
int utf16Position(const QString& text, std::size_t codePoints) {
  int position = 0;
  for (std::size_t i = 0; i < codePoints && position < text.size(); ++i) {
    // A character outside the basic plane takes two units. In an "a", an emoji and a "b", 2 code
    // points give 1 + 2 = position 3. A count beyond the text stops at its end.
    position += text.at(position).isHighSurrogate() && position + 1 < text.size() ? 2 : 1;
  }
  return position;
}

std::size_t codePointCount(const QString& text, int utf16) {
  // The reverse of utf16Position: for the same text, position 3 gives 2 code points.
  return static_cast<std::size_t>(text.left(utf16).toUcs4().size());
}

bool isModifier(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
         key == Qt::Key_Meta || key == Qt::Key_CapsLock || key == Qt::Key_AltGr;
}

}  // namespace

QtEntryBarField::QtEntryBarField() {
  setObjectName("entryBarField");
  setFrame(false);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (events_ && !settingText_) events_->textDidChange();
  });
}

void QtEntryBarField::setText(const std::string& text) {
  settingText_ = true;
  // Qt also drops the selection and moves the cursor to the end here, so a range has to be set
  // after the text.
  QLineEdit::setText(QString::fromStdString(text));
  settingText_ = false;
}

EntryBarTextRange QtEntryBarField::selectedRange() const {
  const QString shown = QLineEdit::text();
  if (hasSelectedText()) {
    const int start = selectionStart();
    // The length is the difference of two code point counts, since the selected size is in UTF-16
    // units. With only the emoji of "a", emoji, "b" selected, the units 1 to 3 become location 1,
    // length 2 - 1 = 1.
    return {codePointCount(shown, start),
            codePointCount(shown, start + static_cast<int>(selectedText().size())) -
                codePointCount(shown, start)};
  }
  return {codePointCount(shown, cursorPosition()), 0};
}

void QtEntryBarField::setSelectedRange(const EntryBarTextRange& range) {
  const QString shown = QLineEdit::text();
  const int start = utf16Position(shown, range.location);
  const int end = utf16Position(shown, range.location + range.length);
  // Both ends are clamped to the text, so a range wholly past the end, like an empty one, only
  // places the cursor.
  if (end > start) {
    setSelection(start, end - start);
  } else {
    setCursorPosition(start);
  }
}

EntryBarKeyEvent QtEntryBarField::translate(const QKeyEvent& event) {
  EntryBarKeyEvent translated;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: translated.keyCode = KeyCode::returnKey; break;
    case Qt::Key_Escape: translated.keyCode = KeyCode::escape; break;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it becomes tab, and the shift flag below
    // tells the two apart.
    case Qt::Key_Backtab: translated.keyCode = KeyCode::tab; break;
    case Qt::Key_Backspace: translated.keyCode = KeyCode::deleteKey; break;
    case Qt::Key_Delete: translated.keyCode = KeyCode::forwardDelete; break;
    case Qt::Key_Left: translated.keyCode = KeyCode::leftArrow; break;
    case Qt::Key_Right: translated.keyCode = KeyCode::rightArrow; break;
    case Qt::Key_Down: translated.keyCode = KeyCode::downArrow; break;
    case Qt::Key_Up: translated.keyCode = KeyCode::upArrow; break;
    // Keys the bar does not tell apart by code are known by their characters.
    default: translated.keyCode = 0xFFFF; break;
  }
  translated.characters = event.text().toStdString();
  const Qt::KeyboardModifiers held = event.modifiers();
  if (held & Qt::ShiftModifier) translated.flags |= EventFlag::shift;
  if (held & Qt::ControlModifier) translated.flags |= EventFlag::control;
  if (held & Qt::AltModifier) translated.flags |= EventFlag::option;
  if (held & Qt::MetaModifier) translated.flags |= EventFlag::command;
  if (held & Qt::KeypadModifier) translated.flags |= EventFlag::numericPad;
  return translated;
}

void QtEntryBarField::keyPressEvent(QKeyEvent* event) {
  // Modifier keys go to the flags filter alone and never reach the key filter.
  if (isModifier(event->key())) {
    if (flags_) flags_(translate(*event));
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Only whether the filter answers counts: with an answer the line edit handles the original Qt
  // event, without one the key stops here. With no filter set, every key is typed.
  if (keys_ && !keys_(translate(*event))) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void QtEntryBarField::keyReleaseEvent(QKeyEvent* event) {
  if (isModifier(event->key()) && flags_) {
    EntryBarKeyEvent released = translate(*event);
    // A release types nothing, so it carries no characters.
    released.characters.clear();
    flags_(released);
  }
  QLineEdit::keyReleaseEvent(event);
}

bool QtEntryBarField::event(QEvent* event) {
  // Tab belongs to the bar, not to focus changes.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      // Called directly because QWidget::event would use the key to move the focus before
      // keyPressEvent saw it.
      keyPressEvent(key);
      return true;
    }
  }
  return QLineEdit::event(event);
}

}  // namespace quintrel
