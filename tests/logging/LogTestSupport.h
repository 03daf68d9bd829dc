#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/sim/SimSystemLog.h"
#include "base/Runtime.h"
#include "logging/Logging.h"
#include "support/TestFiles.h"

namespace quintrel::testing {

// 2026-03-14 15:09:26.535 UTC, a Saturday.
inline constexpr double kTestUnixTime = 1773500966.535;

// A logger on virtual time with a way to collect what destinations print.
class LogFixture : public ::testing::Test {
 protected:
  ManualRuntime runtime{Date::fromUnixSeconds(kTestUnixTime)};
  SimSystemLog systemLog;
  Logging log{runtime};
  std::vector<std::string> lines;  // everything the fixture's sinks received

  BaseDestination::LineSink collect() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }

  // A console destination printing into `lines`, already added to the logger.
  std::shared_ptr<ConsoleDestination> addConsole(std::string format = "$L $M") {
    auto console = std::make_shared<ConsoleDestination>(runtime, systemLog);
    console->format = std::move(format);
    console->standardOutput = collect();
    log.addDestination(console);
    return console;
  }
};

}  // namespace quintrel::testing
