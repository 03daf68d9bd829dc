// The accessibility backend inside a Qt program. With the desktop's accessibility switch on, Qt
// offers the program's own windows on the accessibility bus and answers for them on the main
// thread; the backend must never wait on its own program.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <future>
#include <unistd.h>

#include "backends/linux/AtspiAccessibility.h"

namespace quintrel {
namespace {

TEST(OwnAccessibility, TheProgramsOwnElementsAreNeverRead) {
  std::string error;
  auto bus = AtspiBus::connect({}, error);
  if (!bus) GTEST_SKIP() << "no accessibility bus: " << error;
  AtspiAccessibility ax(std::move(bus));
  QWidget window;
  window.setWindowTitle(QStringLiteral("Own"));
  window.show();
  AccessibilityRef own;
  if (!QTest::qWaitFor([&] { return (own = ax.applicationElement(static_cast<std::int32_t>(::getpid()))).id != 0; },
                       8000)) {
    GTEST_SKIP() << "Qt did not put this program on the accessibility bus";
  }
  // Asked from another thread while the main thread is free to answer, the read would succeed
  // if it were made at all.
  auto role = std::async(std::launch::async, [&] { return ax.copyAttribute(own, ax::kRole); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return role.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              8000));
  EXPECT_FALSE(role.get());
}

}  // namespace
}  // namespace quintrel
