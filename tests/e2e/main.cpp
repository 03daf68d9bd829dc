// The seek tests start their own desktop and programs; one that cannot find a program here
// skips with the reason. A run where a test skipped and none failed exits 77 (skipped).
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const bool skipped = ::testing::UnitTest::GetInstance()->skipped_test_count() > 0;
  return status == 0 && skipped ? 77 : status;
}
