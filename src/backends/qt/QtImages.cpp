/*
 * Draws the named images with QPainter on a transparent pixmap. The name selects one of three
 * drawings: a status picture, a trackpad slide or a key cap. Every measure is a fraction of the
 * side length s, so one routine serves all sizes, and statusIcon() simply calls pixmap() once for
 * each size it offers.
 */
#include "backends/qt/QtImages.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <map>

namespace quintrel {

namespace {

// The symbol printed on each key cap.
const std::map<std::string, QString>& keyLegends() {
  static const std::map<std::string, QString> legends = {
      {"capslockTemplate", QStringLiteral("\u21EA")},
      {"fKeyTemplate", QStringLiteral("fn")},
      {"menuTemplate", QStringLiteral("\u2630")},
      {"leftCommandTemplate", QStringLiteral("L\u2318")},
      {"rightCommandTemplate", QStringLiteral("R\u2318")},
      {"leftControlTemplate", QStringLiteral("L\u2303")},
      {"rightControlTemplate", QStringLiteral("R\u2303")},
      {"leftOptionTemplate", QStringLiteral("L\u2325")},
      {"rightOptionTemplate", QStringLiteral("R\u2325")},
      {"leftShiftTemplate", QStringLiteral("L\u21E7")},
      {"rightShiftTemplate", QStringLiteral("R\u21E7")},
  };
  return legends;
}

// Start and end of a one-stroke slide on the trackpad, as fractions of its width and height
// (y downwards).
const std::map<std::string, std::pair<QPointF, QPointF>>& slides() {
  static const std::map<std::string, std::pair<QPointF, QPointF>> strokes = {
      {"hyperSlideDownTemplate", {{0.5, 0.2}, {0.5, 0.8}}},
      {"hyperSlideTopLeftTemplate", {{0.75, 0.75}, {0.25, 0.25}}},
      {"hyperSlideTopRightTemplate", {{0.25, 0.75}, {0.75, 0.25}}},
      {"hyperSlideBottomLeftTemplate", {{0.75, 0.25}, {0.25, 0.75}}},
      {"hyperSlideBottomRightTemplate", {{0.25, 0.25}, {0.75, 0.75}}},
  };
  return strokes;
}

void drawStatus(QPainter& p, const std::string& name, double s, const QColor& color) {
  const QRectF box(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
  QPen pen(color, s * 0.09);
  p.setPen(pen);
  if (name == "altStatusTemplate") {
    // Hyper engaged: the filled form, so the change is seen at a glance.
    p.setBrush(color);
    p.drawRoundedRect(box, s * 0.2, s * 0.2);
    // Clear mode makes the drawText below cut the glyph out of the filled square; in the ordinary
    // mode it would be painted in the square's own colour and vanish. The mode stays set on the
    // painter, so the glyph has to be the last thing drawn.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
  } else {
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, s * 0.2, s * 0.2);
  }
  QFont font = p.font();
  font.setBold(true);
  // Pixel sizes are whole numbers and the cast rounds down: at s = 16, 9.92 becomes 9.
  font.setPixelSize(static_cast<int>(s * 0.62));
  p.setFont(font);
  p.setPen(QPen(color));
  const QString glyph = name == "StatusTemplate" ? QStringLiteral("Q") : QStringLiteral("\u2726");
  p.drawText(box, Qt::AlignCenter, glyph);
}

void drawKey(QPainter& p, const QString& legend, double s, const QColor& color) {
  p.setPen(QPen(color, s * 0.05));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.14, s * 0.14);
  QFont font = p.font();
  // Legends of two characters, such as "fn", need the smaller size to fit the cap: at s = 40 they
  // get 13 pixels, a single symbol 20.
  font.setPixelSize(static_cast<int>(s * (legend.size() > 1 ? 0.34 : 0.5)));
  p.setFont(font);
  p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, legend);
}

void drawSlide(QPainter& p, QPointF from, QPointF to, double s, const QColor& color) {
  p.setPen(QPen(color, s * 0.05));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(s * 0.06, s * 0.16, s * 0.88, s * 0.68), s * 0.1, s * 0.1);
  // Maps the fractions into an area slightly inside the pad's frame, so the stroke keeps clear of
  // the border. At s = 100 the downward slide from (0.5, 0.2) to (0.5, 0.8) runs from (50, 32) to
  // (50, 68).
  const QPointF a(s * (0.1 + from.x() * 0.8), s * (0.2 + from.y() * 0.6));
  const QPointF b(s * (0.1 + to.x() * 0.8), s * (0.2 + to.y() * 0.6));
  p.setPen(QPen(color, s * 0.07, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(a, b);
  p.setBrush(color);
  p.drawEllipse(a, s * 0.07, s * 0.07);
  // Arrow head at the end of the stroke.
  const QLineF stroke(b, a);
  QLineF wing1 = stroke, wing2 = stroke;
  wing1.setLength(s * 0.16);
  wing2.setLength(s * 0.16);
  wing1.setAngle(stroke.angle() + 35);
  wing2.setAngle(stroke.angle() - 35);
  p.drawLine(wing1);
  p.drawLine(wing2);
}

}  // namespace

QPixmap QtImages::pixmap(const std::string& name, int size, const QColor& color,
                         double devicePixelRatio) {
  // The pixmap holds physical pixels while the painter works in device-independent ones: size 40
  // at a ratio of 2 gives 80 by 80 pixels, and s stays 40. The ratio has to be set before the
  // painter is opened.
  QPixmap image(QSize(size, size) * devicePixelRatio);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  if (name == "StatusTemplate" || name == "HyperStatusTemplate" || name == "altStatusTemplate") {
    drawStatus(p, name, s, color);
  } else if (auto slide = slides().find(name); slide != slides().end()) {
    drawSlide(p, slide->second.first, slide->second.second, s, color);
  } else {
    auto legend = keyLegends().find(name);
    drawKey(p, legend != keyLegends().end() ? legend->second : QString(), s, color);
  }
  return image;
}

QIcon QtImages::statusIcon(const std::string& name, bool darkPanel) {
  const QColor color = darkPanel ? QColor(245, 245, 245) : QColor(30, 30, 30);
  QIcon icon;
  // Each size is drawn afresh, so the icon can offer a sharp picture near the size asked for
  // instead of scaling a single one.
  for (int size : {16, 22, 24, 32, 48, 64}) icon.addPixmap(pixmap(name, size, color));
  return icon;
}

bool QtImages::darkTheme() {
  // Lightness runs from 0 to 255, so 128 splits it in the middle.
  return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace quintrel
