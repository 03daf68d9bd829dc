// The Qt views that are not the preferences window: the status menu rendered from the menu
// model, alerts, the overlay's shapes and the entry bar's field.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "QtTestApplication.h"
#include "app/Menu.h"
#include "backends/qt/QtAlertPresenter.h"
#include "backends/qt/QtEntryBarViews.h"
#include "backends/qt/QtOverlaySurface.h"
#include "backends/qt/QtStatusItem.h"
#include "keyboard/KeyCode.h"

namespace quintrel {
namespace {

struct QtViews : ::testing::Test {
  QtViews() { testing::qtApplication(); }
};

class RefreshingDelegate : public MenuDelegate {
 public:
  void menuWillOpen(Menu& menu) override {
    ++opened;
    menu.items[1]->hidden = true;
    menu.items[0]->title = "Refreshed";
  }
  int opened = 0;
};

TEST_F(QtViews, StatusMenuIsRebuiltFromTheModelAsItOpensAndRunsTheChosenAction) {
  Menu menu;
  RefreshingDelegate delegate;
  menu.delegate = &delegate;
  std::vector<std::string> chosen;
  menu.addItem("Preferences…", "openPreferences:", [&](MenuItem& item) { chosen.push_back(item.action); });
  menu.addItem("Ignore", "ignoreFrontMostApp:");
  auto sub = std::make_shared<Menu>("Diagnostics", "ViewerMenu");
  sub->addItem("Log to File", "toggleLogToFile:")->on = true;
  menu.addItem("Diagnostics", "")->submenu = sub;
  menu.addItem("Quit Quintrel", "terminate:", [&](MenuItem& item) { chosen.push_back(item.action); });

  QtStatusItem item;
  item.setMenu(&menu);
  Q_EMIT item.shownMenu().aboutToShow();
  EXPECT_EQ(delegate.opened, 1);
  QStringList titles;
  for (QAction* action : item.shownMenu().actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"Refreshed", "Diagnostics", "Quit Quintrel"}));
  QMenu* diagnostics = item.shownMenu().actions()[1]->menu();
  ASSERT_NE(diagnostics, nullptr);
  EXPECT_TRUE(diagnostics->actions()[0]->isChecked());

  item.shownMenu().findChild<QAction*>("terminate:")->trigger();
  EXPECT_EQ(chosen, std::vector<std::string>{"terminate:"});
}

TEST_F(QtViews, StatusItemShowsTheNamedImageAndVisibility) {
  QtStatusItem item;
  item.setButtonImage("HyperStatusTemplate");
  EXPECT_EQ(item.imageName(), "HyperStatusTemplate");
  EXPECT_FALSE(item.tray().icon().isNull());
  item.setVisible(false);
  EXPECT_FALSE(item.isVisible());
}

TEST_F(QtViews, AlertAnswersTheButtonPressedAndTheSuppressionBox) {
  struct Case {
    int press;
    bool suppress;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    QtAlertPresenter alerts;
    alerts.setWillRun([c](QMessageBox& box) {
      QTimer::singleShot(0, &box, [&box, c] {
        ASSERT_NE(box.checkBox(), nullptr);
        box.checkBox()->setChecked(c.suppress);
        box.buttons();
        QPushButton* pressed = nullptr;
        for (QAbstractButton* b : box.buttons()) {
          if (b->text() == (c.press == 0 ? "OK" : "Cancel")) pressed = qobject_cast<QPushButton*>(b);
        }
        ASSERT_NE(pressed, nullptr);
        pressed->click();
      });
    });
    const AlertResponse answer = alerts.runModal(
        {"Conflict", "Continue?", AlertStyle::warning, {"OK", "Cancel"}, true});
    EXPECT_EQ(answer.button, static_cast<std::size_t>(c.press));
    EXPECT_EQ(answer.suppressionChecked, c.suppress);
  }
}

TEST_F(QtViews, OverlayWithoutCompositorIsCutToItsShapes) {
  QtOverlaySurface overlay({}, false);
  overlay.resize(400, 200);
  overlay.draw({{OverlayPrimitive::Kind::fillRoundedRect, OverlayColor::systemYellow,
                 Rect{{10, 150}, {100, 30}}, 4, {}, {}, 0},
                {OverlayPrimitive::Kind::strokeLine, OverlayColor::systemGreen, {}, 0,
                 {300, 0}, {300, 100}, 4}});
  const QRegion shapes = overlay.shapesRegion();
  // y upwards in the overlay's points: the rectangle at y 150..180 is near the widget's top.
  // Its rim is kept, its inside cut away so the word it marks shows through.
  EXPECT_TRUE(shapes.contains(QPoint(11, 35)));
  EXPECT_TRUE(shapes.contains(QPoint(60, 21)));
  EXPECT_FALSE(shapes.contains(QPoint(60, 35)));
  EXPECT_TRUE(shapes.contains(QPoint(300, 150)));
  EXPECT_FALSE(shapes.contains(QPoint(200, 100)));
  EXPECT_TRUE(overlay.isMasked());
  EXPECT_EQ(overlay.mask(), shapes);
  EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(overlay.windowFlags() & Qt::WindowTransparentForInput);
}

class KeyMonitor : public EntryBarPanelEvents, public EntryBarSearchFieldEvents {
 public:
  void panelDidBecomeKey() override {}
  void panelDidResignKey() override {}
  void panelWillMove() override { ++moves; }
  void panelDidMove() override { ++moves; }
  std::optional<EntryBarKeyEvent> keyDown(const EntryBarKeyEvent& event) override {
    seen.push_back(event);
    if (event.keyCode == KeyCode::returnKey || event.keyCode == KeyCode::escape) return std::nullopt;
    return event;
  }
  void flagsChanged(const EntryBarKeyEvent&) override {}
  void textDidChange() override { ++textChanges; }
  std::vector<EntryBarKeyEvent> seen;
  int textChanges = 0;
  int moves = 0;
};

// The bar widens with the typed text: a new size at the same place is not a move, which would
// make seek hide its marks and read the screen again.
TEST_F(QtViews, EntryBarTellsMovesOfItsPlaceNotOfItsSize) {
  QtEntryBarViews bar;
  KeyMonitor monitor;
  bar.panel().setEvents(&monitor);
  EntryBarRect frame = bar.panel().frame();
  frame.origin = {100, 200};
  bar.panel().setFrame(frame);
  EXPECT_EQ(monitor.moves, 2);
  frame.size.width += 80;
  bar.panel().setFrame(frame);
  frame.origin.y += 0.3;  // the same pixel
  bar.panel().setFrame(frame);
  EXPECT_EQ(monitor.moves, 2);
  frame.origin.x += 40;
  bar.panel().setFrame(frame);
  EXPECT_EQ(monitor.moves, 4);
  bar.panel().setEvents(static_cast<EntryBarPanelEvents*>(nullptr));
}

TEST_F(QtViews, EntryBarFieldPassesKeysThroughTheBarsMonitor) {
  QtEntryBarViews bar;
  KeyMonitor monitor;
  bar.panel().setEvents(&monitor);
  bar.field().setEvents(&monitor);
  QTest::keyClick(&bar.field(), 'S', Qt::ShiftModifier);
  QTest::keyClick(&bar.field(), 'a');
  QTest::keyClick(&bar.field(), Qt::Key_Return);
  QTest::keyClick(&bar.field(), Qt::Key_Tab);
  EXPECT_EQ(bar.field().text(), "Sa");  // Return swallowed, Tab typed nothing
  EXPECT_EQ(monitor.textChanges, 2);
  ASSERT_EQ(monitor.seen.size(), 4u);
  EXPECT_EQ(monitor.seen[0].characters, "S");
  EXPECT_NE(monitor.seen[0].flags & EventFlag::shift, 0u);
  EXPECT_EQ(monitor.seen[2].keyCode, KeyCode::returnKey);
  EXPECT_EQ(monitor.seen[3].keyCode, KeyCode::tab);
  // The program's own text changes are not the user's.
  bar.field().setText("mañana");
  EXPECT_EQ(monitor.textChanges, 2);
  bar.field().setSelectedRange({2, 3});
  EXPECT_EQ(bar.field().selectedRange(), (EntryBarTextRange{2, 3}));
  bar.panel().setEvents(static_cast<EntryBarPanelEvents*>(nullptr));
  bar.field().setEvents(nullptr);
}

}  // namespace
}  // namespace quintrel
