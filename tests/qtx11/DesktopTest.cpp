// The agent and its views on a real X server (a private desktop, see main.cpp): the tray menu, the entry
// bar's keyboard focus, and overlays that let clicks through, with and without a compositor.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "qt/QtTestApplication.h"
#include "backends/qt/QtEntryBarViews.h"
#include "backends/qt/QtOverlaySurface.h"
#include "backends/qt/QtOverlayWindows.h"
#include "backends/qt/QtScreenSpace.h"
#include "backends/qt/X11Compositor.h"
#include "quintrel/DesktopAgent.h"

namespace quintrel {
namespace {

constexpr int kWait = 8000;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Waits for what the X server does in answer (mapping, focus, input) without a fixed sleep.
template <typename Condition>
bool eventually(Condition condition) {
  return QTest::qWaitFor(condition, kWait);
}

TEST(X11Desktop, TrayMenuOpensPreferencesAndQuitEndsTheProgram) {
  testing::qtApplication();
  ASSERT_TRUE(eventually([] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
      << "the tray host did not come up";
  DesktopAgent agent;
  agent.launch();
  QtStatusItem* item = agent.statusBar().lastItem();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isVisible());

  item->performClick();
  QMenu& menu = item->shownMenu();
  ASSERT_TRUE(eventually([&] { return menu.isVisible(); }));
  QAction* preferences = menu.findChild<QAction*>("openPreferences:");
  ASSERT_NE(preferences, nullptr);
  QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(preferences).center());
  ASSERT_TRUE(eventually([&] {
    auto* window = agent.preferenceWindows().lastPreferencesWindow();
    return window && window->window()->isVisible();
  }));

  // Quitting from the menu leaves the event loop.
  bool quitInTime = false;
  QTimer::singleShot(0, [&] {
    item->performClick();
    QTimer::singleShot(300, [&] {
      QAction* quit = menu.findChild<QAction*>("terminate:");
      ASSERT_NE(quit, nullptr);
      QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(quit).center());
    });
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  watchdog.start(kWait);
  quitInTime = QApplication::exec() == 0;
  EXPECT_TRUE(quitInTime);
  agent.terminate();
}

// The seek shortcut recorded in the preferences is a key grab on the X server: pressed while
// another program has the keyboard, it opens the entry bar.
TEST(X11Desktop, TheRecordedSeekShortcutOpensTheEntryBarFromAnywhere) {
  testing::qtApplication();
  QCoreApplication::setOrganizationName(QStringLiteral("Quintrel"));
  QCoreApplication::setApplicationName(QStringLiteral("Quintrel"));
  QSettings().setValue(QStringLiteral("shortcuts/toggleSeek"), QStringLiteral("Ctrl+Alt+G"));
  DesktopAgent agent;
  agent.launch();
  ASSERT_FALSE(agent.entryBar().panel().isVisible());
  ASSERT_TRUE(run("xdotool key ctrl+alt+g"));
  EXPECT_TRUE(eventually([&] { return agent.entryBar().panel().isVisible(); }));
  QSettings().remove(QStringLiteral("shortcuts/toggleSeek"));
  agent.terminate();
}

class FocusEvents : public EntryBarPanelEvents {
 public:
  void panelDidBecomeKey() override { ++becameKey; }
  void panelDidResignKey() override { ++resignedKey; }
  void panelWillMove() override {}
  void panelDidMove() override {}
  std::optional<EntryBarKeyEvent> keyDown(const EntryBarKeyEvent& event) override { return event; }
  void flagsChanged(const EntryBarKeyEvent&) override {}
  int becameKey = 0;
  int resignedKey = 0;
};

TEST(X11Desktop, EntryBarTakesTheKeyboardAndTellsWhenItLosesIt) {
  testing::qtApplication();
  QtEntryBarViews bar;
  FocusEvents events;
  bar.panel().setEvents(&events);
  EntryBarLayout layout;
  layout.size = {480, 48};
  layout.placeholder = "Seek";
  bar.panel().build(layout);
  bar.panel().setFrame({{400, 500}, {480, 48}});
  bar.panel().makeKeyAndOrderFront();
  ASSERT_TRUE(eventually([&] { return bar.panel().isKey() && bar.field().hasFocus(); }));
  EXPECT_GE(events.becameKey, 1);

  ASSERT_TRUE(run("xdotool type --delay 30 seek"));
  EXPECT_TRUE(eventually([&] { return bar.field().text() == "seek"; })) << bar.field().text();

  QWidget other;
  other.setWindowTitle("Other");
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  EXPECT_TRUE(eventually([&] { return events.resignedKey >= 1; }));
  bar.panel().setEvents(static_cast<EntryBarPanelEvents*>(nullptr));
}

TEST(X11Desktop, OverlayLetsClicksThroughToTheWindowBelow) {
  testing::qtApplication();
  QPushButton below("Below");
  below.setWindowFlags(Qt::FramelessWindowHint);
  below.setGeometry(200, 200, 240, 120);
  int clicks = 0;
  QObject::connect(&below, &QPushButton::clicked, [&] { ++clicks; });
  below.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&below, kWait));

  const bool compositor = std::getenv("QUINTREL_TEST_EXPECT_COMPOSITOR") != nullptr;
  if (compositor) {
    ASSERT_TRUE(eventually(X11Compositor::isRunning)) << "the compositor did not come up";
  }
  QtOverlayWindows windows;
  auto surface = windows.makeWindow({});
  auto& overlay = static_cast<QtOverlaySurface&>(*surface);
  EXPECT_EQ(overlay.isMasked(), !compositor);
  overlay.setFrame(QtScreenSpace::fromQt(QRect(150, 150, 340, 220)));
  overlay.draw({{OverlayPrimitive::Kind::fillRoundedRect, OverlayColor::systemYellow,
                 Rect{{20, 20}, {300, 180}}, 6, {}, {}, 0}});
  overlay.orderFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay, kWait));
  EXPECT_EQ(overlay.geometry(), QRect(150, 150, 340, 220));

  // The click lands in the middle of the drawn shape, above the button.
  ASSERT_TRUE(run("xdotool mousemove 320 260 click 1"));
  EXPECT_TRUE(eventually([&] { return clicks == 1; }));
}

}  // namespace
}  // namespace quintrel
