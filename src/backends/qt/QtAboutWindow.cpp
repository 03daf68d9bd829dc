#include "backends/qt/QtAboutWindow.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "backends/qt/QtImages.h"

namespace quintrel {

QtAboutWindow::QtAboutWindow() : window_(std::make_unique<QWidget>()) {
  window_->setObjectName("aboutWindow");
  window_->setWindowTitle(QStringLiteral("About Quintrel"));
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(40, 24, 40, 24);
  layout->setSpacing(8);
  // The labels are made without a parent; addWidget() below gives them to the window, which then
  // deletes them.
  auto* picture = new QLabel;
  // The picture is drawn in the palette's text colour as it is now; a later theme change does not
  // redraw it.
  picture->setPixmap(QtImages::pixmap("HyperStatusTemplate", 72,
                                      QApplication::palette().color(QPalette::WindowText)));
  picture->setAlignment(Qt::AlignCenter);
  auto* name = new QLabel(QStringLiteral("Quintrel"));
  QFont big = name->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  name->setFont(big);
  name->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel;
  version->setObjectName("versionField");
  version->setAlignment(Qt::AlignCenter);
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* copyright = new QLabel;
  copyright->setObjectName("copyrightField");
  copyright->setAlignment(Qt::AlignCenter);
  copyright->setWordWrap(true);
  layout->addWidget(picture);
  layout->addWidget(name);
  layout->addWidget(version);
  layout->addWidget(copyright);
  version_ = std::make_unique<QtLabel>(version);
  copyright_ = std::make_unique<QtLabel>(copyright);
  window_->setMinimumWidth(320);
}

QtAboutWindow::~QtAboutWindow() = default;

void QtAboutWindow::show() {
  // The size is worked out at each show, since the texts may have changed after the constructor.
  window_->adjustSize();
  window_->setFixedSize(window_->sizeHint());
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace quintrel
