/*
 * Checks the logger's own decisions: which destinations get a message, when a lazy message is
 * evaluated, and what is recorded about the caller. Logging calls make these decisions at once,
 * while the writing waits in a queue until the runtime is run, unless a destination is set to be
 * synchronous. Several tests therefore look at `lines` both before and after draining. The last
 * test repeats the ordering check with real threads, where flush takes the place of draining.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LogTestSupport.h"
#include "logging/Logging.h"

namespace quintrel {
namespace {

using testing::LogFixture;
using Strings = std::vector<std::string>;

class LoggingTest : public LogFixture {};

TEST_F(LoggingTest, MinLevelDropsLowerLevelsAndWritesTheRestOnTheQueue) {
  addConsole()->minLevel = Logging::Level::info;
  log.verbose("v");
  log.debug("d");
  log.info("i");
  log.warning("w");
  log.error("e");
  EXPECT_TRUE(lines.empty()) << "written before the destination's queue ran";
  runtime.runUntilIdle();
  EXPECT_EQ(lines, (Strings{"INFO i", "WARNING w", "ERROR e"}));
}

TEST_F(LoggingTest, LazyMessageIsEvaluatedOnlyWhenSomeDestinationWritesItsLevel) {
  addConsole()->minLevel = Logging::Level::warning;
  // The two thresholds differ, so a warning is written once and an error twice: three lines from
  // two evaluations.
  addConsole()->minLevel = Logging::Level::error;
  int evaluations = 0;
  auto expensive = [&] {
    ++evaluations;
    return std::string("costly");
  };
  log.debug(expensive);
  log.info(expensive);
  EXPECT_EQ(evaluations, 0);
  log.warning(expensive);
  log.error(expensive);
  EXPECT_EQ(evaluations, 2) << "once per message, however many destinations write it";
  runtime.runUntilIdle();
  EXPECT_EQ(lines, (Strings{"WARNING costly", "ERROR costly", "ERROR costly"}));

  log.removeAllDestinations();
  // With no destination left, even an error is not evaluated.
  log.error(expensive);
  EXPECT_EQ(evaluations, 2);
}

TEST_F(LoggingTest, EveryDestinationGetsEachMessageUntilRemoved) {
  auto first = addConsole("a:$M");
  auto second = addConsole("b:$M");
  // Adding the same destination again is refused, so its lines are not doubled.
  EXPECT_FALSE(log.addDestination(first));
  EXPECT_EQ(log.countDestinations(), 2u);

  log.info("one");
  runtime.runUntilIdle();
  EXPECT_TRUE(log.removeDestination(second));
  EXPECT_FALSE(log.removeDestination(second));
  log.info("two");
  runtime.runUntilIdle();
  EXPECT_EQ(lines, (Strings{"a:one", "b:one", "a:two"}));
}

TEST_F(LoggingTest, SynchronousDestinationWritesBeforeTheCallReturns) {
  addConsole()->asynchronously = false;
  log.info("now");
  // The runtime is deliberately not run here, as that would hide a line that had only been queued.
  EXPECT_EQ(lines, Strings{"INFO now"});
}

TEST_F(LoggingTest, CallerPositionThreadAndContextAreFilledIn) {
  addConsole("$n|$N|$F|$l|$T|$X|");
  // The expected numbers count up from here, so the four calls below must stay on consecutive
  // lines. Even a comment between them would break the test.
  const int line = __LINE__ + 1;
  log.info("m", 42);
  log.info("m", "  spaced context \n");
  log.info("m", 2.5);
  log.info("m");
  runtime.runUntilIdle();
  const std::string at = "LoggingTest.cpp|LoggingTest|TestBody|";
  EXPECT_EQ(lines, (Strings{at + std::to_string(line) + "|main|42|",
                            at + std::to_string(line + 1) + "|main|spaced context|",
                            at + std::to_string(line + 2) + "|main|2.5|",
                            at + std::to_string(line + 3) + "|main||"}));
}

TEST_F(LoggingTest, DebugPrintTracesEachDecisionAndFiltersCanExclude) {
  auto console = addConsole();
  console->minLevel = Logging::Level::info;
  console->debugPrint = true;
  log.debug("low");
  log.info("high");
  // These traces are printed during the call itself. The line "INFO high" is still queued, so it
  // survives the clear below and turns up in the second check.
  EXPECT_EQ(lines, (Strings{"filters are empty and level < minLevel",
                            "filters are empty and level >= minLevel"}));

  lines.clear();
  console->filters.push_back(
      [](const LogEntry& entry) { return entry.message.find("keep") != std::string::npos; });
  log.verbose("keep me");  // filters decide alone once there are any
  log.error("drop me");
  runtime.runUntilIdle();
  // The exclusion trace comes first because it was printed at once, and the two queued lines
  // follow. "keep me" is written although verbose is below the minimum level of info.
  EXPECT_EQ(lines, (Strings{"filters are not empty and message was excluded", "INFO high",
                            "VERBOSE keep me"}));
}

TEST(LoggingFunctionName, TrimsCompilerSignaturesToTheBareName) {
  const struct {
    const char* signature;
    const char* name;
  } cases[] = {
      {"int main()", "main"},
      {"void quintrel::Widget::resize(int, int) const", "resize"},
      {"quintrel::Widget::Widget(int)", "Widget"},
      {"std::vector<std::pair<int, int> > quintrel::ns::pairs(const std::map<int, int>&)",
       "pairs"},
      {"void quintrel::apply(F) [with F = quintrel::<lambda()>]", "apply"},
      {"quintrel::{anonymous}::Foo_Test::TestBody()::<lambda()>", "TestBody"},
      {"void (anonymous namespace)::helper(int)", "helper"},
      {"bool quintrel::Key::operator==(const quintrel::Key&) const", "operator=="},
      {"void quintrel::Functor::operator()(int)", "operator()"},
      {"bool quintrel::operator<(const A&, const A&)", "operator<"},
      {"plain", "plain"},
      {"", ""},
  };
  // The name is what stands before the outermost function's argument list, without return type,
  // scopes or template arguments. A lambda reports the function around it, so
  // TestBody()::<lambda()> gives TestBody. Operators need care, since the "<" or "()" in their
  // names must not be taken for a bracket or an argument list.
  for (const auto& c : cases) EXPECT_EQ(Logging::functionName(c.signature), c.name) << c.signature;
}

TEST(LoggingThreaded, LinesKeepTheirOrderAndFlushWaitsForThem) {
  ThreadedRuntime runtime;
  SimSystemLog systemLog;
  std::mutex mutex;
  Strings lines;
  {
    Logging log(runtime);
    auto console = std::make_shared<ConsoleDestination>(runtime, systemLog);
    console->format = "$T $M";
    // Called on another thread than the test's, hence the mutex around `lines`.
    console->standardOutput = [&](std::string_view line) {
      std::lock_guard lock(mutex);
      lines.emplace_back(line);
    };
    log.addDestination(console);
    for (int i = 0; i < 200; ++i) log.info(std::to_string(i));
    log.flush();
    // Declared after the logger, so it is released before the logger is destroyed, and a sink call
    // at that point could still take the mutex.
    std::lock_guard lock(mutex);
    ASSERT_EQ(lines.size(), 200u);
    for (int i = 0; i < 200; ++i) {
      // Drops the thread name, which ends at the first space, and leaves the number.
      EXPECT_EQ(lines[i].substr(lines[i].find(' ') + 1), std::to_string(i));
    }
    EXPECT_NE(lines[0].substr(0, 4), "main") << "the test thread is not the main queue";
  }
}

}  // namespace
}  // namespace quintrel
