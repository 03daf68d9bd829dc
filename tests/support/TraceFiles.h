#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestFiles.h"

namespace quintrel::testing {

// Replays a trace: the output lines, or none with `error` set.
using TraceRunner = std::function<std::optional<std::vector<std::string>>(std::istream& trace, std::string& error)>;

// Each FOLDER/NAME.trace must replay to exactly FOLDER/NAME.expected. With the environment
// variable QUINTREL_UPDATE_TRACES set, the expected files are rewritten instead (review the
// diff before committing it).
inline void expectTracesReplayAsRecorded(const std::filesystem::path& folder, const TraceRunner& replay) {
  namespace fs = std::filesystem;
  std::vector<fs::path> traces;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".trace") traces.push_back(entry.path());
  }
  std::sort(traces.begin(), traces.end());
  ASSERT_FALSE(traces.empty()) << "no traces in " << folder;
  const bool update = std::getenv("QUINTREL_UPDATE_TRACES") != nullptr;
  for (const auto& trace : traces) {
    SCOPED_TRACE(trace.filename().string());
    std::ifstream in(trace);
    std::string error;
    const auto lines = replay(in, error);
    ASSERT_TRUE(lines) << error;
    std::string output;
    for (const auto& line : *lines) output += line + "\n";
    fs::path expected = trace;
    expected.replace_extension(".expected");
    if (update) {
      std::ofstream(expected) << output;
      continue;
    }
    EXPECT_EQ(output, readFile(expected));
  }
}

}  // namespace quintrel::testing
