#pragma once

#include <QApplication>

namespace quintrel::testing {

// The one QApplication of the test binary, made on first use on the main thread.
inline QApplication& qtApplication() {
  static int argc = 1;
  static char name[] = "quintrel_qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

}  // namespace quintrel::testing
