// The accessibility backend on a real accessibility bus, read through the element model and
// seek's own walk, as seek reads it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "accessibility/AccessibilityElement.h"
#include "backends/linux/AtspiAccessibility.h"
#include "backends/linux/AtspiRoles.h"
#include "backends/sim/SimScreens.h"
#include "backends/sim/SimWindowServer.h"
#include "backends/sim/SimWorkspace.h"
#include "base/Runtime.h"
#include "support/PrivateDesktop.h"
#include "seek/AccessibilityParsing.h"

namespace quintrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The GTK window of gtk-fixture.py, with the lines it prints.
class GtkFixture {
 public:
  // Starts the script with its standard output on a pipe that line() reads. If the pipe cannot be
  // made, both members stay -1 and the other methods find nothing to read. The parent closes its
  // copy of the write end after spawning; otherwise the pipe would never report end of file when
  // the script exits.
  GtkFixture() {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child has no use for the read end; leaving it open there would keep the pipe readable
    // after the parent has closed its side.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(QUINTREL_GTK_FIXTURE), nullptr};
    // posix_spawn returns an error number and leaves the process id unspecified on failure, so it
    // is put back to -1 here.
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    output_ = out[0];
  }
  ~GtkFixture() {
    // The guard matters: kill with -1 would signal all processes this user may signal. SIGCONT
    // goes first because a stopped process does not act on SIGTERM until it continues, and waitpid
    // would then block.
    if (pid_ > 0) {
      ::kill(pid_, SIGCONT);
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
  }

  pid_t pid() const { return pid_; }

  // The next line printed, or absent when none comes before the deadline.
  std::optional<std::string> line(Clock::duration wait) {
    // Fixed once, so output that trickles in without a line end cannot stretch the wait.
    const auto deadline = Clock::now() + wait;
    while (true) {
      // Looks in the buffer before polling, because one read may have brought several lines.
      // Polling first could wait for output that has already arrived.
      if (const auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd ready{output_, POLLIN, 0};
      // Must not reach poll with a negative time-out, since poll takes that as waiting without
      // limit.
      if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) return std::nullopt;
      char chunk[256];
      const ssize_t got = ::read(output_, chunk, sizeof chunk);
      // Zero means the script has closed its output, a negative value means an error. An
      // unfinished last line stays in the buffer and is not returned.
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Reads up to "ready": the frames the window reported, by name. Empty when it never got there.
  std::map<std::string, Rect> frames(Clock::duration wait) {
    std::map<std::string, Rect> frames;
    // The wait applies to each line, not to the whole sequence.
    while (auto next = line(wait)) {
      if (*next == "ready") return frames;
      std::istringstream words(*next);
      std::string kind, name;
      double x, y, width, height;
      // A line such as "frame apply 10 20 80 30" becomes frames["apply"] = Rect(10, 20, 80, 30).
      // Lines with another first word, or with too few numbers, are skipped.
      if (words >> kind >> name >> x >> y >> width >> height && kind == "frame") frames[name] = Rect(x, y, width, height);
    }
    // Frames collected before a time-out are dropped, so a window that never became ready cannot
    // pass for a complete one.
    return {};
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffer_;
};

// The first of the programs the tests need that is missing, or empty.
std::string missingComponent() {
  const std::string program = testing::PrivateDesktop::missingProgram(false);
  if (!program.empty()) return program;
  if (::access("/usr/libexec/at-spi-bus-launcher", X_OK) != 0) return "at-spi2-core";
  // The import and the version request fail unless both the Python binding and the GTK 3
  // description are installed, hence the two package names in the answer.
  if (std::system("/usr/bin/python3 -c \"import gi; gi.require_version('Gtk', '3.0')\" >/dev/null 2>&1") != 0) {
    return "python3-gi with gir1.2-gtk-3.0";
  }
  return {};
}

class AtspiAccessibilityTest : public ::testing::Test {
 protected:
  // Builds what the whole suite shares. The order counts: the desktop has to exist before the GTK
  // script starts on it, and the script has to report its frames before the accessibility
  // connection is made. When a component is missing, all pointers stay null and SetUp skips each
  // test.
  static void SetUpTestSuite() {
    missing_ = missingComponent();
    if (!missing_.empty()) return;
    desktop_ = new testing::PrivateDesktop(false);
    fixture_ = new GtkFixture();
    frames_ = fixture_->frames(30s);
    std::string error;
    auto bus = AtspiBus::connect({}, error);
    if (bus) ax_ = new AtspiAccessibility(std::move(bus));
    connectError_ = error;
  }
  static void TearDownTestSuite() {
    // Takes things down in the reverse of the order they were built, so the desktop outlives the
    // script and the connection that use it. Deleting a null pointer does nothing, which covers
    // the skipped suite.
    delete ax_;
    delete fixture_;
    delete desktop_;
  }

  void SetUp() override {
    // A missing package skips the test, while the checks after it fail it: with everything
    // installed, a desktop that does not come up is a real error. GTEST_SKIP returns, so the null
    // pointers below are not touched.
    if (!missing_.empty()) GTEST_SKIP() << missing_ << " is not installed (scripts/install-deps installs it)";
    ASSERT_TRUE(desktop_->error().empty()) << desktop_->error();
    ASSERT_TRUE(ax_) << connectError_;
    ASSERT_TRUE(frames_.count("apply") && frames_.count("window")) << "the GTK window never reported ready";
    // The workspace is simulated but carries the script's real process id, which is how the front
    // application is matched to the one on the accessibility bus.
    workspace.setApplications({RunningApplication{fixture_->pid(), "org.example.Fixture", "Fixture", true}});
    workspace.setFrontmost(fixture_->pid());
  }

  static inline std::string missing_;
  static inline testing::PrivateDesktop* desktop_ = nullptr;
  static inline GtkFixture* fixture_ = nullptr;
  static inline std::map<std::string, Rect> frames_;
  static inline AtspiAccessibility* ax_ = nullptr;
  // Kept from the suite's set-up, so that SetUp can report why there is no connection.
  static inline std::string connectError_;

  ManualRuntime runtime;
  SimWindowServer windowServer;
  SimWorkspace workspace;
  AccessibilityServices services{*ax_, windowServer, workspace, runtime.clock()};
};

TEST_F(AtspiAccessibilityTest, SeekFindsTheFrontWindowsTextsWhereTheyAreAndNothingHidden) {
  const AccessibilityElementPtr window = AccessibilityElement::focusedWindow(services);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->role(), ax::kWindowRole);
  EXPECT_EQ(window->frame(), frames_["window"]);

  SimScreens screens;
  AccessibilityParsing parsing{runtime, services, screens};
  parsing.traverse(*window, window->frame());
  const AccessibilityParsing::Mapping& found = parsing.currentMapping();
  // One text can belong to several elements, so the frames are gathered per text. Comparing with a
  // list of one also checks that the text was found just once.
  std::map<std::string, std::vector<Rect>> where;
  for (const auto& [text, elements] : found) {
    for (const auto& element : elements) where[text].push_back(element->frame());
  }
  // The button by its tooltip (its own label is left to recognition), the label by its text.
  EXPECT_EQ(where["tangerine"], std::vector<Rect>{frames_["apply"]});
  EXPECT_EQ(where["Harbour lights"], std::vector<Rect>{frames_["label"]});
  for (const char* absent : {"Apply", "Hidden page"}) EXPECT_FALSE(found.count(absent)) << absent;
}

TEST_F(AtspiAccessibilityTest, TheFocusedElementAndTheElementUnderAPointAreTheOnesShown) {
  const AccessibilityElementPtr app = AccessibilityElement::frontmostApplication(services);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->role(), ax::kApplicationRole);
  EXPECT_EQ(app->pid(), fixture_->pid());
  const AccessibilityElementPtr focused = app->elementAttribute(ax::kFocusedUIElement);
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->role(), ax::kTextFieldRole);
  // The expected frame comes from the window's own report, so this compares two independent
  // sources for the same widget.
  EXPECT_EQ(focused->frame(), frames_["entry"]);
  EXPECT_EQ(AccessibilityElement::attributeValue(services, ax::kPlaceholderValue, focused->wrappedElement()),
            AccessibilityValue(std::string("Search here")));

  // The same window however it was reached: from the application, or under a point.
  const Rect apply = frames_["apply"];
  // The middle of the button avoids borders, where a neighbour might be hit instead.
  const auto hit = ax_->elementAtPosition(ax_->systemWide(), float(apply.midX()), float(apply.midY()));
  ASSERT_TRUE(hit);
  const AccessibilityElement hitElement(services, *hit);
  ASSERT_TRUE(hitElement.window());
  // Compares the elements themselves, not the pointers, since each lookup may return its own
  // object.
  EXPECT_EQ(*hitElement.window(), *AccessibilityElement::focusedWindow(services));

  // A process without an accessible application: a null handle on which every read fails.
  const AccessibilityRef nobody = ax_->applicationElement(1);
  EXPECT_FALSE(ax_->copyAttribute(nobody, ax::kRole));
  EXPECT_FALSE(ax_->processId(nobody));
}

TEST_F(AtspiAccessibilityTest, PressingTheButtonRunsItsHandler) {
  const AccessibilityElementPtr window = AccessibilityElement::focusedWindow(services);
  ASSERT_TRUE(window);
  SimScreens screens;
  AccessibilityParsing parsing{runtime, services, screens};
  parsing.traverse(*window, window->frame());
  ASSERT_TRUE(parsing.currentMapping().count("tangerine"));
  const AccessibilityElementPtr button = parsing.currentMapping().at("tangerine").front();
  // The button offers no such action, so the call must report failure rather than claim success.
  EXPECT_FALSE(ax_->performAction(button->wrappedElement(), "AXShowMenu"));
  EXPECT_TRUE(ax_->performAction(button->wrappedElement(), "AXPress"));
  // The line is printed by the script's process, which proves that the press arrived there and was
  // not just accepted by the bus. It comes through the pipe, so the test allows time for it.
  EXPECT_EQ(fixture_->line(10s), "clicked");
}

TEST_F(AtspiAccessibilityTest, TheDesktopsAccessibilitySwitchIsOn) {
  // Asks the bus through a separate program, independent of the backend under test. Error output
  // is merged in, so a failed call explains itself in the failure message.
  FILE* reply = ::popen("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                        "org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:IsEnabled 2>&1", "r");
  ASSERT_TRUE(reply);
  std::string text;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, reply)) text += chunk;
  ::pclose(reply);
  EXPECT_NE(text.find("boolean true"), std::string::npos) << text;
}

// Stopped, the application answers nothing: the first read waits out one time-out, the
// following ones fail at once instead of each waiting again.
TEST_F(AtspiAccessibilityTest, AHungApplicationCostsOneTimeOutNotOnePerRead) {
  std::string error;
  // Uses a connection of its own with a short time-out, so that what it learns about the stopped
  // application does not reach the service shared by the other tests.
  auto bus = AtspiBus::connect({300ms, 60s}, error);
  ASSERT_TRUE(bus) << error;
  AtspiAccessibility ax(std::move(bus));
  const AccessibilityRef app = ax.applicationElement(fixture_->pid());
  // A successful read first, so the failures below can be put down to the stop and not to a bad
  // handle.
  ASSERT_TRUE(ax.copyAttribute(app, ax::kRole));
  ::kill(fixture_->pid(), SIGSTOP);
  const auto start = Clock::now();
  // EXPECT rather than ASSERT: an early return would skip the SIGCONT below and leave the shared
  // script stopped for the tests that follow.
  for (int read = 0; read < 20; ++read) EXPECT_FALSE(ax.copyAttribute(app, ax::kChildren));
  const auto took = Clock::now() - start;
  ::kill(fixture_->pid(), SIGCONT);
  // If each of the 20 reads waited 300 ms, they would take 6 s and break the limit; a single wait
  // stays far below it.
  EXPECT_LT(took, 3s) << "20 reads of a stopped application took "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  // The shared service was not told: it still reads the application.
  EXPECT_TRUE(ax_->copyAttribute(ax_->applicationElement(fixture_->pid()), ax::kRole));
}

// Seek walks a window's tree on a worker while the main thread reads the same application:
// every reader gets its own answer, and none waits out a time-out for an answer another took.
TEST_F(AtspiAccessibilityTest, ReadersOnSeveralThreadsAllGetTheirAnswers) {
  std::string error;
  auto bus = AtspiBus::connect({}, error);
  ASSERT_TRUE(bus) << error;
  AtspiAccessibility ax(std::move(bus));
  const AccessibilityRef app = ax.applicationElement(fixture_->pid());
  ASSERT_TRUE(ax.copyAttribute(app, ax::kRole));
  std::atomic<int> unanswered{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      for (int read = 0; read < 100; ++read) {
        if (!ax.copyAttribute(app, ax::kChildren)) ++unanswered;
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(unanswered.load(), 0) << "of 400 reads";
}

TEST(AtspiBusSetup, NoSessionBusIsAnErrorSayingSo) {
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied before setenv runs, because changing the environment may invalidate the pointer getenv
  // returned. After that the pointer serves just to tell "was set" from "was not set".
  const std::string previous = saved ? saved : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quintrel-test-bus", 1);
  std::string error;
  // A failed EXPECT lets the test go on, so the variable is restored below for whatever runs next
  // in this process.
  EXPECT_FALSE(AtspiBus::connect({}, error));
  EXPECT_NE(error.find("no session bus"), std::string::npos) << error;
  // A variable that was unset is removed again rather than left empty, which programs may treat
  // differently.
  if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), 1);
  else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Several toolkit roles fold into one known role, frame and dialog both becoming a window. The
// states decide for plain text: with the multi-line state it is a text area, without it a text
// field. A number outside the table, such as 9999, gives "AXUnknown" instead of failing.
TEST(AtspiRoles, MapOntoTheRolesSeekKnows) {
  struct Case {
    std::uint32_t role;
    std::uint64_t states;
    const char* expected;
  };
  const Case cases[] = {
      {atspi::kRoleFrame, 0, ax::kWindowRole},
      {atspi::kRoleDialog, 0, ax::kWindowRole},
      {atspi::kRolePushButton, 0, ax::kButtonRole},
      {atspi::kRoleToggleButton, 0, ax::kButtonRole},
      {atspi::kRoleLabel, 0, ax::kStaticTextRole},
      {atspi::kRoleEntry, 0, ax::kTextFieldRole},
      {atspi::kRoleText, 0, ax::kTextFieldRole},
      {atspi::kRoleText, atspi::kStateMultiLine, ax::kTextAreaRole},
      {atspi::kRoleTerminal, 0, ax::kTextAreaRole},
      {atspi::kRoleComboBox, 0, ax::kComboBoxRole},
      {atspi::kRoleToolBar, 0, ax::kToolbarRole},
      {atspi::kRoleFiller, 0, ax::kGroupRole},
      {atspi::kRoleApplication, 0, ax::kApplicationRole},
      {9999, 0, "AXUnknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(atspi::axRole(c.role, c.states), c.expected) << c.role;
}

}  // namespace
}  // namespace quintrel
