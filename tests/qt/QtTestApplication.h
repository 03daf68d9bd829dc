#pragma once

#include <QApplication>
#include <cassert>

namespace quintrel::testing {

// The one QApplication of the test binary. main() makes it and destroys it before the
// program exits: one left to the exit handlers would outlive Qt's own globals.
inline QApplication& qtApplication() {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  assert(application && "the test's main() makes the QApplication");
  return *application;
}

}  // namespace quintrel::testing
