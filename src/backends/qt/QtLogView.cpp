/*
 * Fills and scrolls a plain text window. Appending does not scroll, so a caller that follows the
 * end asks isVisibleBottomAtEnd() before appendText() and calls scrollToEnd() after it; asked
 * later, the answer would be measured against the grown text.
 */
#include "backends/qt/QtLogView.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>

namespace quintrel {

QtLogView::QtLogView() : text_(std::make_unique<QPlainTextEdit>()) {
  text_->setObjectName("logWindow");
  text_->setWindowTitle(QStringLiteral("Quintrel Log"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->resize(760, 420);
}

void QtLogView::showWindow() {
  text_->show();
  text_->raise();
  text_->activateWindow();
}

void QtLogView::appendText(std::string_view text, const LogTextAttributes& attributes) {
  QTextCharFormat format;
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // A size of zero or less keeps the system font's own size.
  if (attributes.fontSize > 0) font.setPointSizeF(attributes.fontSize);
  format.setFont(font);
  format.setForeground(text_->palette().color(QPalette::Text));
  // A cursor of its own leaves the user's cursor and selection alone.
  QTextCursor end(text_->document());
  end.movePosition(QTextCursor::End);
  end.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), format);
}

bool QtLogView::isVisibleBottomAtEnd() const {
  const QScrollBar* bar = text_->verticalScrollBar();
  // When all the text fits, value and maximum are equal, which counts as being at the end.
  return bar->value() >= bar->maximum();
}

void QtLogView::scrollToEnd() {
  QScrollBar* bar = text_->verticalScrollBar();
  bar->setValue(bar->maximum());
}

}  // namespace quintrel
