/*
 * Carries notifications between processes as D-Bus signals with three arguments: name, whether
 * there is an object, and the object. post() sends the signal, and received() checks its form and
 * its sender before deliver() hands it to the local center. Observers filter by object there and
 * are called later through the main queue. When the bus connection failed, post() goes straight to
 * deliver(), so observers in this process work the same way.
 */
#include "backends/qt/DBusDistributedNotifications.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace quintrel {

DBusDistributedNotifications::DBusDistributedNotifications(Scheduler& mainQueue)
    : mainQueue_(mainQueue) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The empty service name matches signals from any sender, which is why received() has to check
  // who sent them.
  onBus_ = bus.isConnected() &&
           bus.connect(QString(), kPath, kInterface, kSignal, this,
                       SLOT(received(QDBusMessage)));
}

DBusDistributedNotifications::~DBusDistributedNotifications() {
  if (onBus_) {
    QDBusConnection::sessionBus().disconnect(QString(), kPath, kInterface, kSignal, this,
                                             SLOT(received(QDBusMessage)));
  }
}

void DBusDistributedNotifications::post(const std::string& name,
                                        const std::optional<std::string>& object) {
  if (!onBus_) {
    deliver(name, object);
    return;
  }
  QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kSignal);
  // A D-Bus string cannot be null, so the flag tells no object (false, "") from an empty one
  // (true, "").
  signal << QString::fromStdString(name) << object.has_value()
         << QString::fromStdString(object.value_or(std::string()));
  QDBusConnection::sessionBus().send(signal);
}

void DBusDistributedNotifications::received(const QDBusMessage& message) {
  const QList<QVariant> args = message.arguments();
  if (args.size() != 3 || args[0].typeId() != QMetaType::QString ||
      args[1].typeId() != QMetaType::Bool || args[2].typeId() != QMetaType::QString) {
    return;
  }
  // Another user's process may reach this bus only through a misconfiguration; never act on
  // what it sends.
  const QDBusReply<uint> uid =
      QDBusConnection::sessionBus().interface()->serviceUid(message.service());
  // A failed lookup counts as a foreign sender, so the signal is dropped then too.
  if (!uid.isValid() || uid.value() != ::getuid()) return;
  std::optional<std::string> object;
  if (args[1].toBool()) object = args[2].toString().toStdString();
  deliver(args[0].toString().toStdString(), object);
}

void DBusDistributedNotifications::deliver(const std::string& name,
                                           const std::optional<std::string>& object) {
  center_.post(name, object);
}

NotificationCenter::Subscription DBusDistributedNotifications::observe(
    const std::string& name, const std::optional<std::string>& object, Handler handler) {
  // The subscription owns the handler; a delivery still queued when it ends finds it gone.
  auto owned = std::make_shared<Handler>(std::move(handler));
  return center_.subscribe(name, [this, owned, object](const Notification& note) {
    const auto* carried = std::any_cast<std::optional<std::string>>(&note.object);
    std::optional<std::string> sent = carried ? *carried : std::nullopt;
    // An observer without an object takes every notification of that name; one with an object
    // takes only an equal one, so a notification sent without an object does not reach it.
    if (object && sent != object) return;
    std::weak_ptr<Handler> weak = owned;
    mainQueue_.async([weak, sent] {
      if (auto live = weak.lock()) (*live)(sent);
    });
  });
}

}  // namespace quintrel
