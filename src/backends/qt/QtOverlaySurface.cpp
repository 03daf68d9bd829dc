/*
 * Keeps the latest list of shapes and paints it in a window that lets input through. Shapes arrive
 * with y upwards and are flipped by toWidget() for painting and for the mask alike. The flip uses
 * the current height, so setFrame() comes before draw(). Without a compositor, draw() also cuts
 * the window to shapesRegion().
 */
#include "backends/qt/QtOverlaySurface.h"

#include "backends/qt/QtScreenSpace.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>

namespace quintrel {

namespace {

// Without a compositor the window cannot be translucent: a highlight shows as a rim this wide.
constexpr double kRim = 3;

QColor colorOf(OverlayColor color) {
  return color == OverlayColor::systemGreen ? QColor(52, 199, 89) : QColor(255, 204, 0);
}

}  // namespace

QtOverlaySurface::QtOverlaySurface(const OverlayWindowStyle& style, bool compositing)
    : compositing_(compositing) {
  setObjectName("overlay");
  setWindowTitle(QString::fromStdString(style.title));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                 Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Translucency has to be chosen before the window is first shown. The style's alpha is applied
  // just with a compositor, which is what blends windows.
  setAttribute(Qt::WA_TranslucentBackground, compositing_);
  setFocusPolicy(Qt::NoFocus);
  if (compositing_) setWindowOpacity(style.alpha);
}

void QtOverlaySurface::setFrame(const Rect& frame) {
  setGeometry(QtScreenSpace::toQt(frame));
}

void QtOverlaySurface::orderFront() {
  show();
  raise();
}

void QtOverlaySurface::draw(const std::vector<OverlayPrimitive>& primitives) {
  primitives_ = primitives;
  // Qt takes an empty mask to mean no mask, which would show the whole window as a solid
  // rectangle. With nothing to draw, a single pixel is kept instead.
  if (!compositing_) setMask(shapesRegion().isEmpty() ? QRegion(0, 0, 1, 1) : shapesRegion());
  update();
}

QPointF QtOverlaySurface::toWidget(Point point) const {
  return {point.x, height() - point.y};
}

QRectF QtOverlaySurface::toWidget(const Rect& rect) const {
  // The origin is the lower left corner, while Qt wants the upper left. In a window 100 high, a
  // rectangle at y = 10 with height 20 starts at 100 - 10 - 20 = 70.
  return {rect.origin.x, height() - rect.origin.y - rect.size.height, rect.size.width,
          rect.size.height};
}

QRegion QtOverlaySurface::shapesRegion() const {
  const auto regionOf = [](const QPainterPath& path) {
    return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
  };
  QRegion covered;
  for (const OverlayPrimitive& step : primitives_) {
    if (step.kind == OverlayPrimitive::Kind::fillRoundedRect) {
      // An opaque highlight would hide the very word it marks: only its rim is shown.
      const QRectF outer = toWidget(step.rect);
      QPainterPath shape;
      shape.addRoundedRect(outer, step.cornerRadius, step.cornerRadius);
      QRegion rim = regionOf(shape);
      const QRectF inner = outer.adjusted(kRim, kRim, -kRim, -kRim);
      // A highlight no more than 6 wide or high has no inside left after the rim is taken off both
      // sides, so it stays whole.
      if (inner.isValid()) {
        QPainterPath hole;
        // The hole's corners are rounded less by the rim's width, which keeps the rim even around
        // the corner: radius 8 gives 5, radius 2 gives 0.
        const double radius = std::max(0.0, step.cornerRadius - kRim);
        hole.addRoundedRect(inner, radius, radius);
        rim -= regionOf(hole);
      }
      covered += rim;
    } else {
      QPainterPath line(toWidget(step.from));
      line.lineTo(toWidget(step.to));
      QPainterPathStroker stroker;
      // A thinner line could cover no whole pixel and drop out of the region.
      stroker.setWidth(std::max(1.0, step.lineWidth));
      stroker.setCapStyle(Qt::RoundCap);
      covered += regionOf(stroker.createStroke(line));
    }
  }
  return covered;
}

void QtOverlaySurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (compositing_) {
    // Source mode replaces the old pixels with transparent ones; painting transparency in the
    // usual mode would change nothing and leave earlier shapes behind.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  for (const OverlayPrimitive& step : primitives_) {
    if (step.kind == OverlayPrimitive::Kind::fillRoundedRect) {
      painter.setPen(Qt::NoPen);
      // Highlights are filled whole here in both cases; without a compositor the mask set in
      // draw() leaves just the rim in view.
      painter.setBrush(colorOf(step.color));
      painter.drawRoundedRect(toWidget(step.rect), step.cornerRadius, step.cornerRadius);
    } else {
      painter.setPen(QPen(colorOf(step.color), step.lineWidth, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(toWidget(step.from), toWidget(step.to));
    }
  }
}

}  // namespace quintrel
