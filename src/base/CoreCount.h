#pragma once

namespace quintrel {

// How many cores this process may run on: its CPU affinity (taskset, a container's cpuset),
// not the machine's count. Thread pools are sized by it, so a process kept to two cores of a
// larger machine does not share them among a thread for every core it cannot use. At least 1.
unsigned usableCoreCount();

}  // namespace quintrel
