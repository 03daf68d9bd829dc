#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "base/CoreCount.h"

namespace quintrel {
namespace {

// A thread kept to one core counts one, whatever the machine has; a process free to run
// anywhere counts what it is allowed.
TEST(CoreCount, FollowsTheAffinityNotTheMachine) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(usableCoreCount(), static_cast<unsigned>(CPU_COUNT(&allowed)));

  unsigned keptToOne = 0;
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    if (sched_setaffinity(0, sizeof one, &one) == 0) keptToOne = usableCoreCount();
  }).join();
  EXPECT_EQ(keptToOne, 1u);
}

}  // namespace
}  // namespace quintrel
