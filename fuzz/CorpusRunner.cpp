// Runs a fuzz harness without libFuzzer: every file in the folders given, then
// QUINTREL_FUZZ_MUTATIONS (default 2000) mutations of them drawn from a fixed seed, so a run
// is the same every time. A crash or a sanitizer report fails the run like any test; with
// QUINTREL_FUZZ_LAST_INPUT set, each input is first written to that file, so after a crash it
// holds the input that caused it (a new regression case for the corpus).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Byte flips, insertions, deletions, duplicated runs and splices of two inputs: enough to
// reach the parsers' error paths around every seed.
Bytes mutate(const std::vector<Bytes>& seeds, std::mt19937& random) {
  Bytes input = seeds[random() % seeds.size()];
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int e = 0; e < edits; ++e) {
    const std::size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    switch (random() % 5) {
      case 0:
        if (at < input.size()) input[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        break;
      case 1:
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
        break;
      case 2:
        if (at < input.size()) input.erase(input.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 3: {
        const std::size_t length = std::min<std::size_t>(input.size() - std::min(at, input.size()), random() % 16);
        const Bytes run(input.begin() + static_cast<std::ptrdiff_t>(at),
                        input.begin() + static_cast<std::ptrdiff_t>(at + length));
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
        break;
      }
      default: {
        const Bytes& other = seeds[random() % seeds.size()];
        if (other.empty()) break;
        const std::size_t from = random() % other.size();
        input.resize(at);
        input.insert(input.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
      }
    }
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Bytes> seeds;
  for (int i = 1; i < argc; ++i) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      seeds.push_back(readAll(entry.path()));
      LLVMFuzzerTestOneInput(seeds.back().data(), seeds.back().size());
    }
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "no corpus files found\n");
    return 1;
  }
  const char* count = std::getenv("QUINTREL_FUZZ_MUTATIONS");
  const long mutations = count ? std::atol(count) : 2000;
  const char* lastInput = std::getenv("QUINTREL_FUZZ_LAST_INPUT");
  std::mt19937 random(20261214);
  for (long i = 0; i < mutations; ++i) {
    const Bytes input = mutate(seeds, random);
    if (lastInput) {
      std::ofstream(lastInput, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%zu corpus files and %ld mutations ran\n", seeds.size(), mutations);
  return 0;
}
