// The X11 tests run on a desktop of their own (see PrivateDesktop); "--compositor" adds a
// compositing manager. Exit 77 (skipped) when one of the desktop's programs is missing.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/PrivateDesktop.h"
#include "support/TestFiles.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const bool compositor = argc > 1 && std::string(argv[1]) == "--compositor";
  const std::string missing = quintrel::testing::PrivateDesktop::missingProgram(compositor);
  if (!missing.empty()) {
    std::printf("%s is not installed: the X11 desktop tests are skipped (scripts/install-deps test)\n",
                missing.c_str());
    return 77;
  }
  // The agent keeps its settings under the home folder: a fresh one leaves the user's alone.
  quintrel::testing::TemporaryFolder home("quintrel-x11-home");
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home.path() / ".local/share").c_str(), 1);
  ::unsetenv("QT_QPA_PLATFORM");
  if (compositor) ::setenv("QUINTREL_TEST_EXPECT_COMPOSITOR", "1", 1);
  quintrel::testing::PrivateDesktop desktop(compositor);
  if (!desktop.error().empty()) {
    std::fprintf(stderr, "X11 desktop tests: %s\n", desktop.error().c_str());
    return 1;
  }
  // Made on the private display and gone before it is.
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
