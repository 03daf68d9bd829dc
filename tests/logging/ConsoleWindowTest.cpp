/*
 * Checks where a logged line ends up: the system log, standard output, standard error or the log
 * window. Most tests log through the fixture's logger and then run the manual runtime until idle,
 * since destinations write from a queue and nothing can be checked earlier. Window lines go from
 * the destination through a controller to a simulated view, which records text, attributes and
 * scrolling. The last test uses real threads instead, to show that the view is touched on the main
 * queue alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "backends/sim/SimLogView.h"
#include "logging/Logging.h"

namespace quintrel {
namespace {

using testing::LogFixture;
using Strings = std::vector<std::string>;

class ConsoleTest : public LogFixture {};

TEST_F(ConsoleTest, SystemLogGetsPrefixedLinesAtMappedLevels) {
  auto console = addConsole();
  console->useMacConsole = true;
  console->setBundleId("com.vantorel.Quintrel");
  // Dots turn into hyphens and a space is added at the end, so the result can be put straight in
  // front of a line.
  EXPECT_EQ(console->loggableBundleId(), "com-vantorel-Quintrel ");
  log.verbose("v");
  log.debug("d");
  log.info("i");
  log.warning("w");
  log.error("e");
  runtime.runUntilIdle();
  using E = SimSystemLog::Entry;
  // Five log levels land on three system levels: verbose shares debug, and warning shares info.
  // The level word in the text is what still tells them apart.
  EXPECT_EQ(systemLog.entries(),
            (std::vector<E>{{SystemLogLevel::debug, "com-vantorel-Quintrel VERBOSE v"},
                            {SystemLogLevel::debug, "com-vantorel-Quintrel DEBUG d"},
                            {SystemLogLevel::info, "com-vantorel-Quintrel INFO i"},
                            {SystemLogLevel::info, "com-vantorel-Quintrel WARNING w"},
                            {SystemLogLevel::error, "com-vantorel-Quintrel ERROR e"}}));
  EXPECT_TRUE(lines.empty());
}

TEST_F(ConsoleTest, NSLogStyleGoesToStandardErrorOtherwiseStandardOutput) {
  auto console = addConsole();
  Strings errors;
  console->standardError = [&](std::string_view line) { errors.emplace_back(line); };
  log.info("out");
  runtime.runUntilIdle();
  // The queue was drained before this change, so "out" is already written and cannot be affected
  // by the new setting.
  console->useNSLog = true;
  log.info("err");
  runtime.runUntilIdle();
  EXPECT_EQ(lines, Strings{"INFO out"});
  EXPECT_EQ(errors, Strings{"INFO err"});
  EXPECT_TRUE(systemLog.entries().empty());
}

class WindowDestinationTest : public LogFixture {
 protected:
  WindowDestinationTest() {
    window->format = "$L $M";
    window->logWindowController = &controller;
    log.addDestination(window);
  }

  // Members are built in this order, so the view exists when the controller is given it, and all
  // three exist when the constructor body links them.
  SimLogView view;
  LogWindowController controller{view};
  std::shared_ptr<WindowDestination> window = std::make_shared<WindowDestination>(runtime);
};

TEST_F(WindowDestinationTest, AppendsOnlyWhileTheWindowIsOpen) {
  log.info("unseen");
  runtime.runUntilIdle();
  EXPECT_EQ(view.text(), "");

  controller.showWindow();
  log.info("hello");
  log.error("world");
  runtime.runUntilIdle();
  EXPECT_EQ(view.text(), "INFO hello\nERROR world\n");
  ASSERT_FALSE(view.runs().empty());
  EXPECT_EQ(view.runs()[0].attributes.fontName, "Monaco");
  EXPECT_EQ(view.runs()[0].attributes.textColor, "textColor");

  view.closeWindow();
  log.info("after close");
  window->logWindowController = nullptr;
  log.info("no controller");
  runtime.runUntilIdle();
  EXPECT_EQ(view.text(), "INFO hello\nERROR world\n");
}

TEST_F(WindowDestinationTest, FollowsTheEndOnlyWhenTheUserWasAtTheEnd) {
  controller.showWindow();
  log.info("one");
  log.info("two");
  runtime.runUntilIdle();
  EXPECT_EQ(view.scrollToEndCount(), 2);
  EXPECT_TRUE(view.isVisibleBottomAtEnd());

  view.scrollAwayFromEnd();  // the user reads older lines
  log.info("three");
  runtime.runUntilIdle();
  // The count stays at 2 although the third line is appended: new text must not pull the reader
  // away from older lines.
  EXPECT_EQ(view.scrollToEndCount(), 2);
  EXPECT_EQ(view.text(), "INFO one\nINFO two\nINFO three\n");
}

// A view that notes whether each call came on the main queue.
class MainQueueCheckingView : public SimLogView {
 public:
  explicit MainQueueCheckingView(Scheduler& main) : main_(main) { showWindow(); }
  void appendText(std::string_view text, const LogTextAttributes& attributes) override {
    offMainCalls += main_.isCurrent() ? 0 : 1;
    SimLogView::appendText(text, attributes);
  }
  bool isVisibleBottomAtEnd() const override {
    offMainCalls += main_.isCurrent() ? 0 : 1;
    return SimLogView::isVisibleBottomAtEnd();
  }
  // Mutable because the const query above has to count its calls too.
  mutable int offMainCalls = 0;

 private:
  Scheduler& main_;
};

TEST(WindowDestinationThreaded, TouchesTheViewOnlyOnTheMainQueue) {
  ThreadedRuntime runtime;
  MainQueueCheckingView view(runtime.mainQueue());
  LogWindowController controller(view);
  {
    // The inner block ends the logger and the destination before the controller, view and runtime
    // they refer to.
    Logging log(runtime);
    auto window = std::make_shared<WindowDestination>(runtime);
    window->format = "$M";
    window->logWindowController = &controller;
    log.addDestination(window);
    for (int i = 0; i < 50; ++i) log.info(std::to_string(i));
    log.flush();  // every line has been handed to the main queue
    // This block queues up behind the 50 lines that flush has already handed over, so the loop
    // quits only after they are appended. Without the flush, it could quit with lines still on
    // their way.
    runtime.mainQueue().async([&] { runtime.quitMainLoop(); });
    runtime.runMainLoop();
  }
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += std::to_string(i) + "\n";
  EXPECT_EQ(view.text(), expected);
  EXPECT_EQ(view.offMainCalls, 0);
}

}  // namespace
}  // namespace quintrel
