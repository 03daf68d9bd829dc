/*
 * Tells the program about its own process and carries out the ways it can end: leaving the event
 * loop, exiting directly, or replacing itself with a new run. The queries go straight to the
 * system, through /proc and getpid.
 */
#include "backends/qt/QtApplicationHost.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace quintrel {

std::string QtApplicationHost::bundlePath() const {
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  // readlink adds no terminating zero, so the string has to be cut by the returned length.
  return std::string(self, static_cast<std::size_t>(length));
}

int QtApplicationHost::processId() const { return static_cast<int>(::getpid()); }

void QtApplicationHost::openAccessibilitySettings() {
  if (openGuide_) openGuide_();
}

void QtApplicationHost::terminate() {
  // Queued, so the call returns first and the quit runs later from the event loop of the
  // application object's thread, whichever thread asked.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); },
                            Qt::QueuedConnection);
}

void QtApplicationHost::exitProcess(int status) { std::exit(status); }

std::string QtApplicationHost::startAgain(double delaySeconds, char** argv) {
  // Blocks the calling thread for the whole delay; zero or less starts again at once.
  if (delaySeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delaySeconds));
  // The running executable itself, even when it was started through a relative path or the
  // file has been replaced since.
  ::execv("/proc/self/exe", argv);
  return std::string("cannot start the program again: ") + std::strerror(errno);
}

}  // namespace quintrel
