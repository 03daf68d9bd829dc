#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <string>

namespace quintrel {

// The application's images, drawn rather than shipped: the status item's three template
// images and the key and gesture pictures of the preferences window. A template image is one
// colour on transparency, so it reads on light and dark panels alike once tinted.
class QtImages {
 public:
  // `size` in device-independent pixels; an unknown name draws an empty key cap.
  static QPixmap pixmap(const std::string& name, int size, const QColor& color,
                        double devicePixelRatio = 1.0);
  // The status item's icon for a panel of the given darkness.
  static QIcon statusIcon(const std::string& name, bool darkPanel);
  // True when the application's palette is a dark one.
  static bool darkTheme();
};

}  // namespace quintrel
