/*
 * Paints a scene's circles and rectangles with QPainter and places the window by its outer frame,
 * with QtScreenSpace converting between the port's coordinates and Qt's. present() keeps the scene
 * and the resize callback and schedules a paint, which reads the scene as it is at that moment.
 * Resizes go out through the callback and closing through the delegate.
 */
#include "backends/qt/QtViewerWindow.h"

#include <QCloseEvent>
#include <QPainter>

#include "backends/qt/QtScreenSpace.h"
#include "viewer/TouchScene.h"

namespace quintrel {

namespace {

QColor colorOf(const SceneColor& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }

}  // namespace

QtViewerWindow::QtViewerWindow() {
  setObjectName("touchViewer");
  setWindowTitle(QStringLiteral("Touch Viewer"));
  // The window is held by shared_ptr, so closing must only hide it; if Qt deleted it too, it would
  // be freed twice.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void QtViewerWindow::setContentSize(WindowSize size) {
  resize(static_cast<int>(size.width), static_cast<int>(size.height));
}

WindowSize QtViewerWindow::contentSize() const {
  return {static_cast<double>(width()), static_cast<double>(height())};
}

WindowPoint QtViewerWindow::frameOrigin() const {
  const Rect frame = QtScreenSpace::fromQt(frameGeometry());
  return {frame.origin.x, frame.origin.y};
}

void QtViewerWindow::setFrameOrigin(WindowPoint origin) {
  // The conversion takes a whole rectangle, so the frame's size, title bar included, travels with
  // the origin. move() also positions the outer frame.
  const QSize frame = frameGeometry().size();
  move(QtScreenSpace::toQt(Rect{{origin.x, origin.y},
                                {static_cast<double>(frame.width()),
                                 static_cast<double>(frame.height())}})
           .topLeft());
}

void QtViewerWindow::makeKeyAndOrderFront() {
  QWidget::show();
  raise();
  activateWindow();
}

void QtViewerWindow::present(std::shared_ptr<const TouchScene> scene,
                             std::function<void(WindowSize)> onResize) {
  scene_ = std::move(scene);
  onResize_ = std::move(onResize);
  update();
}

void QtViewerWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!scene_) return;
  painter.fillRect(rect(), colorOf(scene_->backgroundColor()));
  const WindowSize sceneSize = scene_->size();
  // Scene points have y upwards; a filling scene is stretched over the window.
  const bool fill = scene_->scaleMode() == TouchScene::ScaleMode::fill && sceneSize.width > 0 &&
                    sceneSize.height > 0;
  const double sx = fill ? width() / sceneSize.width : 1.0;
  const double sy = fill ? height() / sceneSize.height : 1.0;
  // Puts the origin at the bottom left and turns y upwards. With a window 200 high and a filling
  // scene 100 high, sy is 2, so scene y 100 lands at 200 - 2 * 100 = 0, the top edge.
  painter.translate(0, height());
  painter.scale(sx, -sy);
  for (const SceneNode& node : scene_->children()) {
    QPen pen(colorOf(node.strokeColor), 1.5 + node.glowWidth);
    // A cosmetic pen ignores the scale, so a stretched scene doesn't get thicker or uneven
    // outlines.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(colorOf(node.fillColor));
    if (node.shape == SceneNode::Shape::circle) {
      // For a circle x and y are the centre; for a rectangle they are the corner with the lowest
      // coordinates.
      painter.drawEllipse(QPointF(node.x, node.y), node.radius, node.radius);
    } else {
      painter.drawRect(QRectF(node.x, node.y, node.width, node.height));
    }
  }
}

void QtViewerWindow::resizeEvent(QResizeEvent*) {
  if (onResize_) onResize_(contentSize());
}

void QtViewerWindow::closeEvent(QCloseEvent* event) {
  if (delegate_) delegate_->windowWillClose(*this);
  event->accept();
}

}  // namespace quintrel
