#pragma once

#include <cstddef>

namespace quintrel::bench {

// Every heap allocation the program made so far, counted by the replaced global operator new
// of CountingAllocator.cpp (linked into the benchmark that includes this).
std::size_t allocationCount();

}  // namespace quintrel::bench
