/*
 * Shows a text in a label that serves as its own popup window, placed beside the control it
 * explains.
 */
#include "backends/qt/QtPopover.h"

#include "backends/qt/QtControl.h"

namespace quintrel {

QtPopover::QtPopover(const std::string& text) : box_(std::make_unique<QLabel>()) {
  box_->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  box_->setText(QString::fromStdString(text));
  box_->setWordWrap(true);
  box_->setMargin(12);
  box_->setFixedWidth(320);
  box_->setFrameShape(QFrame::StyledPanel);
  box_->setAutoFillBackground(true);
}

void QtPopover::showRightOf(const ControlView& anchor) {
  // The pointer's position is the fallback for an anchor that is not backed by a Qt widget.
  QPoint at = QCursor::pos();
  if (const auto* holder = dynamic_cast<const QtWidgetHolder*>(&anchor)) {
    const QWidget* control = holder->widget();
    at = control->mapToGlobal(QPoint(control->width() + 4, 0));
  }
  // The width is fixed, so this fits the height to the wrapped text.
  box_->adjustSize();
  box_->move(at);
  box_->show();
}

}  // namespace quintrel
