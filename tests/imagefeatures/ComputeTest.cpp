#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "FeatureTestSupport.h"
#include "imagefeatures/compute/ThreadPool.h"

namespace quintrel::testing {
namespace {

TEST(ThreadPoolTest, EveryIndexRunsOnceEvenWhenNested) {
  ThreadPool pool(3);
  for (const std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
    // Outer index i owns the four counters from hits[4i] to hits[4i + 3], one for each nested
    // index. They are atomic so that an index run twice on two threads is counted as 2 and not
    // lost in a race.
    std::vector<std::atomic<int>> hits(count * 4);
    pool.parallelFor(count, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        // A nested loop runs inline on the calling worker.
        pool.parallelFor(4, [&](std::size_t b, std::size_t e) {
          for (std::size_t j = b; j < e; ++j) hits[i * 4 + j].fetch_add(1);
        });
      }
    });
    // Reading the counters here relies on parallelFor returning only after its whole range has
    // run.
    for (std::size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i].load(), 1) << "count " << count << " index " << i;
  }
}

TEST(ComputeDeviceTest, AMissingKernelNameStops) {
  auto device = ImageFeatureKernels::makeCpuDevice(1);
  EXPECT_NE(device->makeComputePipelineState("subtract"), nullptr);
  // This style starts the test program afresh for the death test instead of only forking, which
  // matters in a process that may hold pool threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(device->makeComputePipelineState("noSuchKernel"), "kernel function missing");
}

TEST(ComputeDeviceTest, PassesRunInOrderOnlyOnCommit) {
  auto device = ImageFeatureKernels::makeCpuDevice(2);
  const TextureDescriptor descriptor = stackOf(4, 2, 2);
  auto a = device->makeTexture(descriptor);
  auto b = device->makeTexture(descriptor);
  const std::vector<float> first(8, 1.0f), second(8, 2.0f);
  a->replaceSlice(0, first.data());
  a->replaceSlice(1, second.data());
  auto queue = device->makeCommandQueue();
  auto commandBuffer = queue->makeCommandBuffer();
  commandBuffer->copyTexture(*a, 0, *b, 1);
  commandBuffer->copyTexture(*a, 1, *b, 1);  // the later copy wins
  std::vector<float> read(8);
  b->getSlice(1, read.data());
  EXPECT_EQ(read[0], 0.0f) << "nothing runs before commit";
  commandBuffer->commit();
  commandBuffer->waitUntilCompleted();
  EXPECT_EQ(commandBuffer->status(), CommandBuffer::Status::completed);
  b->getSlice(1, read.data());
  EXPECT_EQ(read, second);
}

TEST(ComputeDeviceTest, AViewShowsOneSliceAndOutlivesItsTexture) {
  auto device = ImageFeatureKernels::makeCpuDevice(1);
  const TextureDescriptor descriptor = stackOf(4, 2, 3);
  auto stack = device->makeTexture(descriptor);
  auto view = stack->makeTextureView(1);
  EXPECT_EQ(view->type(), TextureType::type2D);
  EXPECT_EQ(view->arrayLength(), 1);
  EXPECT_EQ(view->width(), 4);
  const std::vector<float> values = {1, 2, 3, 4, 5, 6, 7, 8};
  // Slice 0 of the view is slice 1 of the stack: a view counts from its own first slice.
  view->replaceSlice(0, values.data());
  std::vector<float> read(8);
  stack->getSlice(1, read.data());
  EXPECT_EQ(read, values) << "a write through the view lands in its slice";
  stack->getSlice(0, read.data());
  EXPECT_EQ(read, std::vector<float>(8, 0.0f)) << "and nowhere else";

  // Copying the view onto the slice it shows leaves the samples as they are.
  auto queue = device->makeCommandQueue();
  auto commandBuffer = queue->makeCommandBuffer();
  commandBuffer->copyTexture(*view, 0, *stack, 1);
  commandBuffer->commit();
  stack->getSlice(1, read.data());
  EXPECT_EQ(read, values);

  stack.reset();
  view->getSlice(0, read.data());
  EXPECT_EQ(read, values) << "the view keeps the storage alive";
}

// Large textures take their memory in huge pages straight from the system; like small ones
// they start zeroed, even in the place of a texture just freed, and keep every slice apart.
TEST(ComputeDeviceTest, LargeTexturesStartZeroedEvenWhereAnotherJustWas) {
  auto device = ImageFeatureKernels::makeCpuDevice(1);
  // 1500 × 1000 samples × 3 slices × 4 bytes = 18,000,000 bytes.
  const TextureDescriptor descriptor = stackOf(1500, 1000, 3);  // 18 MB
  const std::size_t samples = 1500 * 1000;
  std::vector<float> read(samples);
  // The stack is freed at the end of round 0 with ones still in slice 1, so round 1 may be given
  // the same memory and would show them if it were not cleared.
  for (int round = 0; round < 2; ++round) {
    auto stack = device->makeTexture(descriptor);
    for (int slice = 0; slice < 3; ++slice) {
      stack->getSlice(slice, read.data());
      ASSERT_EQ(std::count(read.begin(), read.end(), 0.0f), static_cast<long>(samples)) << "round " << round << ", slice " << slice;
    }
    const std::vector<float> ones(samples, 1.0f);
    stack->replaceSlice(1, ones.data());
    // The first sample of slice 2 and the last of slice 1 would be the first to reveal a wrong
    // slice offset or a write of the wrong length.
    stack->getSlice(2, read.data());
    EXPECT_EQ(read.front(), 0.0f);
    stack->getSlice(1, read.data());
    EXPECT_EQ(read.back(), 1.0f);
  }
}

}  // namespace
}  // namespace quintrel::testing
