#pragma once

#include <QDBusMessage>
#include <QObject>

#include "base/NotificationCenter.h"
#include "base/Scheduler.h"
#include "ports/DistributedNotifications.h"

namespace quintrel {

// Notifications between the user's programs as signals on the D-Bus session bus. Only
// signals sent by processes of this same user are taken; everything else is dropped. Without
// a session bus the notifications stay inside this process.
class DBusDistributedNotifications : public QObject, public DistributedNotifications {
  Q_OBJECT

 public:
  static constexpr const char* kPath = "/org/quintrel/Notifications";
  static constexpr const char* kInterface = "org.quintrel.Notifications";
  static constexpr const char* kSignal = "Posted";

  explicit DBusDistributedNotifications(Scheduler& mainQueue);
  ~DBusDistributedNotifications() override;

  void post(const std::string& name, const std::optional<std::string>& object) override;
  [[nodiscard]] NotificationCenter::Subscription observe(const std::string& name,
                                                         const std::optional<std::string>& object,
                                                         Handler handler) override;
  bool isOnBus() const { return onBus_; }

 private Q_SLOTS:
  void received(const QDBusMessage& message);

 private:
  void deliver(const std::string& name, const std::optional<std::string>& object);

  Scheduler& mainQueue_;
  NotificationCenter center_;
  bool onBus_ = false;
};

}  // namespace quintrel
