#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/sim/TraceReplay.h"
#include "support/TestFiles.h"

namespace quintrel::testing {

// Runs every FOLDER/NAME.trace through the replay and expects FOLDER/NAME.expected, byte for
// byte. With QUINTREL_UPDATE_TRACES set it rewrites the expected files instead (review the
// diff before committing them).
inline void expectTracesReplayAsRecorded(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> traces;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".trace") traces.push_back(entry.path());
  }
  std::sort(traces.begin(), traces.end());
  ASSERT_FALSE(traces.empty()) << "no traces in " << folder;
  const bool update = std::getenv("QUINTREL_UPDATE_TRACES") != nullptr;
  for (const auto& trace : traces) {
    SCOPED_TRACE(trace.filename().string());
    std::ifstream in(trace);
    std::string error;
    const auto commands = TraceReplay::parse(in, error);
    ASSERT_TRUE(commands) << error;
    std::string output;
    for (const auto& line : TraceReplay::run(*commands)) output += line + "\n";
    // Run line by line, as the tool does, it prints the same.
    std::ifstream again(trace);
    std::ostringstream streamed;
    ASSERT_TRUE(TraceReplay::stream(again, streamed, error)) << error;
    EXPECT_EQ(streamed.str(), output) << "streamed line by line";
    std::filesystem::path expected = trace;
    expected.replace_extension(".expected");
    if (update) {
      std::ofstream(expected, std::ios::binary) << output;
      continue;
    }
    EXPECT_EQ(output, readFile(expected));
  }
}

}  // namespace quintrel::testing
