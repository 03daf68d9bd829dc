#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sim/SimSystemLog.h"
#include "base/Runtime.h"
#include "logging/Logging.h"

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

// A fresh folder removed after the test.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("quintrel-logging-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace quintrel::testing
