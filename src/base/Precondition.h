#pragma once

#include <cstdio>
#include <cstdlib>

// A violated precondition is a programming error, not a runtime condition: stop at once with
// the condition named, so the fault is found where it happens.
#define QUINTREL_PRECONDITION(condition, message)                                              \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "Precondition failed: %s (%s) at %s:%d\n", message, #condition,     \
                   __FILE__, __LINE__);                                                        \
      std::abort();                                                                            \
    }                                                                                          \
  } while (false)
