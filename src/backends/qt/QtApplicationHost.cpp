#include "backends/qt/QtApplicationHost.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <climits>
#include <cstdlib>

namespace quintrel {

std::string QtApplicationHost::bundlePath() const {
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  return std::string(self, static_cast<std::size_t>(length));
}

int QtApplicationHost::processId() const { return static_cast<int>(::getpid()); }

void QtApplicationHost::openAccessibilitySettings() {
  if (openGuide_) openGuide_();
}

void QtApplicationHost::terminate() {
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); },
                            Qt::QueuedConnection);
}

void QtApplicationHost::exitProcess(int status) { std::exit(status); }

}  // namespace quintrel
