#include "base/ThreadQueue.h"

#include "base/Precondition.h"

namespace quintrel {

ThreadQueue::ThreadQueue(std::string label, unsigned threadCount) : loop_(std::move(label)) {
  QUINTREL_PRECONDITION(threadCount > 0, "a thread queue needs at least one thread");
  for (unsigned i = 0; i < threadCount; ++i) threads_.emplace_back([this] { loop_.run(); });
}

ThreadQueue::~ThreadQueue() {
  loop_.quit();
  for (auto& thread : threads_) thread.join();
}

}  // namespace quintrel
