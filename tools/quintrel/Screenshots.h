#pragma once

#include <QString>
#include <QWidget>
#include <string>

namespace quintrel {

class DesktopAgent;

// Writes a PNG of every window of the running agent into a folder: the preferences window on
// each tab, the about, log and guide windows, an alert, the status menu, a seek overlay and a
// touch viewer. Each window is rendered by itself, so no display server is needed.
class Screenshots {
 public:
  Screenshots(DesktopAgent& agent, std::string folder);
  // False (with a line on standard error) when a picture could not be written.
  bool takeAll();

 private:
  bool save(QWidget& widget, const QString& name);

  DesktopAgent& agent_;
  QString folder_;
  bool ok_ = true;
};

}  // namespace quintrel
