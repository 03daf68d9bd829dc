/*
 * Hands tasks to Qt's event loop as queued calls on receiver_, whose thread decides where they
 * run. A queued call returns at once, even when made from that same thread.
 */
#include "backends/qt/QtMainQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace quintrel {

QtMainQueue::QtMainQueue() {
  if (auto* app = QCoreApplication::instance()) receiver_.moveToThread(app->thread());
}

void QtMainQueue::async(std::function<void()> task) {
  QMetaObject::invokeMethod(&receiver_, [task = std::move(task)] { task(); },
                            Qt::QueuedConnection);
}

WorkItemHandle QtMainQueue::asyncAfter(Duration delay, std::function<void()> task) {
  auto item = std::make_shared<WorkItem>(std::move(task));
  const int milliseconds =
      static_cast<int>(std::lround(std::max(0.0, delay.count()) * 1000.0));
  // The timer has to start on the main thread, whichever thread asked.
  QMetaObject::invokeMethod(
      &receiver_,
      [this, item, milliseconds] {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, &receiver_,
                           [item] { item->perform(); });
      },
      Qt::QueuedConnection);
  // The handle comes back before the timer has started; the delay counts from the moment the event
  // loop takes up the queued call.
  return item;
}

bool QtMainQueue::isCurrent() const { return QThread::currentThread() == receiver_.thread(); }

}  // namespace quintrel
