// Seek as the user meets it, on a desktop of its own: the quintrel program, a GTK window with a
// word for each road seek reads text by (seek-target.py), the shortcut and the word typed
// through XTest, Return to take the highlighted match, and the click read back from the window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PngCodec.h"
#include "backends/linux/AtspiAccessibility.h"
#include "backends/x11/X11DisplayCapture.h"
#include "backends/x11/X11Screens.h"
#include "support/ChildProcess.h"
#include "support/PrivateDesktop.h"
#include "support/TestFiles.h"

namespace quintrel {
namespace {

using testing::ChildProcess;

// The agent loads Tesseract before it grabs the shortcut; the window maps and draws.
constexpr int kStartMs = 30000;
// Reading the whole screen on two busy cores, then highlighting.
constexpr int kHighlightMs = 40000;
// How long the highlight must stay before Return takes it: seek reads the screen again once
// the bar has settled after opening, and the mark must not drop out while it does.
constexpr int kSteadyMs = 1000;
constexpr int kStepMs = 10000;
constexpr int kToolMs = 5000;
constexpr auto kPoll = std::chrono::milliseconds(50);
// Where the pointer waits: on no word, clear of the window and of the entry bar.
constexpr const char* kRestX = "20";
constexpr const char* kRestY = "780";
// The overlay's colour for the selected match (its rim, without a compositor).
constexpr Bgra kSelectedGreen{89, 199, 52, 255};

// A rectangle in root pixels, as the target reports it.
struct Frame {
  int x = 0, y = 0, width = 0, height = 0;
  bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

std::ostream& operator<<(std::ostream& out, const Frame& f) {
  return out << f.width << "x" << f.height << " at " << f.x << "," << f.y;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

// Waits until `holds` has held at every look for `steadyMs`.
bool waitUntilSteady(const std::function<bool()>& holds, int steadyMs, int timeoutMs) {
  std::optional<std::chrono::steady_clock::time_point> since;
  return waitUntil(
      [&] {
        const auto now = std::chrono::steady_clock::now();
        if (!holds()) {
          since.reset();
          return false;
        }
        if (!since) since = now;
        return now - *since >= std::chrono::milliseconds(steadyMs);
      },
      timeoutMs);
}

// Runs xdotool; what it printed, or none when it failed.
std::optional<std::string> xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  ChildProcess tool(arguments);
  if (tool.waitForExit(kToolMs) != 0) return std::nullopt;
  return tool.output();
}

// The pointer's position on the root window.
std::optional<std::pair<int, int>> pointer() {
  const auto shell = xdotool({"getmouselocation", "--shell"});
  int x = 0, y = 0;
  if (!shell || std::sscanf(shell->c_str(), "X=%d Y=%d", &x, &y) != 2) return std::nullopt;
  return std::pair(x, y);
}

// The first Python that has the GTK 3 and cairo bindings: Debian's python3-gi serves the
// system interpreter, which another python3 first on PATH does not see.
std::string pythonWithGtk() {
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    ChildProcess check({candidate, "-c",
                        "import gi; gi.require_version('Gtk', '3.0'); gi.require_foreign('cairo')"});
    if (check.waitForExit(kToolMs) == 0) return candidate;
  }
  return {};
}

// Whether the session bus can start the accessibility bus (at-spi2-core's service file).
bool accessibilityBusActivatable() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::istringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(list, dir, ':');) {
    if (std::filesystem::exists(std::filesystem::path(dir) / "dbus-1/services/org.a11y.Bus.service")) {
      return true;
    }
  }
  return false;
}

// Pictures of the whole screen through the program's own capture.
class ScreenPictures {
 public:
  ScreenPictures() {
    std::string error;
    const char* display = std::getenv("DISPLAY");
    screens_ = X11Screens::open(display ? display : "", error);
    if (screens_) capture_ = X11DisplayCapture::open(display, *screens_, error);
    if (!capture_) ADD_FAILURE() << "cannot capture the screen: " << error;
  }
  std::optional<BgraImage> take() {
    if (!capture_) return std::nullopt;
    const auto all = screens_->screens();
    if (all.empty()) return std::nullopt;
    return capture_->captureDisplay(all.front().displayNumber());
  }
  // Saves the screen beside the test binary's build files; the file's path, or why not.
  std::string save(const std::string& name) {
    const auto picture = take();
    if (!picture) return "(the screen could not be captured)";
    const auto path = std::filesystem::path(QUINTREL_E2E_OUTPUT) / (name + ".png");
    const std::string problem = PngCodec::write(path, *picture);
    return problem.empty() ? path.string() : problem;
  }

 private:
  std::unique_ptr<X11Screens> screens_;
  std::unique_ptr<X11DisplayCapture> capture_;
};

// How many pixels near `frame` (within `margin`) have the selected match's colour.
int selectedHighlightPixels(const BgraImage& screen, const Frame& frame, int margin) {
  auto near = [](std::uint8_t a, std::uint8_t b) { return std::abs(int(a) - int(b)) <= 24; };
  int count = 0;
  for (int y = std::max(0, frame.y - margin); y < std::min(screen.height(), frame.y + frame.height + margin); ++y) {
    for (int x = std::max(0, frame.x - margin); x < std::min(screen.width(), frame.x + frame.width + margin); ++x) {
      const Bgra p = screen.at(x, y);
      count += near(p.r, kSelectedGreen.r) && near(p.g, kSelectedGreen.g) && near(p.b, kSelectedGreen.b);
    }
  }
  return count;
}

class SeekEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = testing::PrivateDesktop::missingProgram(false); !missing.empty()) {
      GTEST_SKIP() << missing << " is not installed (scripts/install-deps test)";
    }
    python_ = pythonWithGtk();
    if (python_.empty()) {
      GTEST_SKIP() << "no python3 with the GTK 3 and cairo bindings (python3-gi, gir1.2-gtk-3.0, "
                      "python3-gi-cairo; scripts/install-deps test)";
    }
    // Everything started here keeps its settings, caches and sockets in a fresh home: the
    // user's own stay untouched, and the accessibility bus is this desktop's alone.
    const auto& home = home_.path();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    std::filesystem::create_directory(home / "runtime");
    ::chmod((home / "runtime").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    ::unsetenv("NO_AT_BRIDGE");
    desktop_ = std::make_unique<testing::PrivateDesktop>(false);
    ASSERT_EQ(desktop_->error(), "");
  }

  void TearDown() override {
    if (HasFailure() && desktop_) {
      std::printf("The screen at the failure: %s\n", ScreenPictures().save(name() + "-failure").c_str());
    }
    target_.reset();
    agent_.reset();
    desktop_.reset();
  }

  static std::string name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

  // What the programs said, for a failure's message.
  std::string seen() {
    std::string said = "\n--- quintrel said:\n" + (agent_ ? agent_->output() : std::string("(not started)"));
    said += "\n--- seek-target.py said:\n" + (target_ ? target_->output() : std::string("(not started)"));
    return said;
  }

  // Starts quintrel with Ctrl+Alt+G recorded as the seek shortcut and `settings` as its
  // settings document; returns once it has launched. It grabs the shortcut and loads
  // Tesseract while it is made, before launching, but logs neither: its log has no
  // destination until it launches.
  void startAgent(const std::string& settings) {
    const auto config = home_.path() / ".config";
    std::filesystem::create_directories(config / "Quintrel");
    std::filesystem::create_directories(config / "quintrel");
    testing::writeFile(config / "Quintrel/Quintrel.conf", "[shortcuts]\ntoggleSeek=Ctrl+Alt+G\n");
    testing::writeFile(config / "quintrel/settings.json", settings);
    agent_ = std::make_unique<ChildProcess>(std::vector<std::string>{QUINTREL_AGENT},
                                            ChildProcess::Options{{"QT_QPA_PLATFORM=xcb"}, {}});
    // Logged once the agent has launched, from what it found while starting: the grab holds.
    ASSERT_TRUE(agent_->waitForOutput("Shortcut toggleSeek: Ctrl+Alt+G", kStartMs))
        << "quintrel did not start with its seek shortcut" << seen();
  }

  // Starts the target window and reads where its two words are.
  void startTarget() {
    target_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{python_, QUINTREL_SEEK_TARGET},
        ChildProcess::Options{{"GDK_BACKEND=x11", "GDK_SCALE=1"}, {}});
    ASSERT_TRUE(target_->waitForLine("ready", kStartMs)) << "the target window did not come up" << seen();
    for (const char* word : {"tangerine", "lighthouse"}) {
      const auto line = target_->waitForLine(std::string("frame ") + word + " ", 0);
      Frame f;
      ASSERT_TRUE(line && std::sscanf(line->c_str(), "frame %*s %d %d %d %d", &f.x, &f.y, &f.width, &f.height) == 4)
          << seen();
      frames_[word] = f;
    }
  }

  // Seeks `word` as the user does: the shortcut, the word typed into the entry bar, a look
  // at the highlight over it, Return.
  void seek(const std::string& word) {
    const Frame frame = frames_.at(word);
    ASSERT_TRUE(xdotool({"mousemove", kRestX, kRestY}));
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+g"}));
    ASSERT_TRUE(waitUntil([] { return xdotool({"getactivewindow", "getwindowname"}) == "Seek\n"; }, kStepMs))
        << "the entry bar did not take the keyboard" << seen();
    ASSERT_TRUE(xdotool({"type", "--delay", "40", word}));
    ScreenPictures screen;
    const auto highlighted = [&] {
      const auto picture = screen.take();
      return picture && selectedHighlightPixels(*picture, frame, 12) >= frame.width + frame.height;
    };
    ASSERT_TRUE(waitUntilSteady(highlighted, kSteadyMs, kHighlightMs))
        << "seek highlighted no match around \"" << word << "\" (" << frame << ")" << seen();
    std::printf("What the user sees: %s\n", screen.save(name() + "-highlighted").c_str());
    ASSERT_TRUE(xdotool({"key", "Return"}));
  }

  void expectPointerOn(const std::string& word) {
    const auto at = pointer();
    ASSERT_TRUE(at);
    EXPECT_TRUE(frames_.at(word).contains(at->first, at->second))
        << "the pointer is at " << at->first << "," << at->second << ", not on \"" << word << "\" ("
        << frames_.at(word) << ")";
  }

  testing::TemporaryFolder home_{"quintrel-seek-e2e"};
  std::string python_;
  std::unique_ptr<testing::PrivateDesktop> desktop_;
  std::unique_ptr<ChildProcess> agent_;
  std::unique_ptr<ChildProcess> target_;
  std::map<std::string, Frame> frames_;
};

// "lighthouse" is painted: only text recognition on a picture of the screen can find it.
TEST_F(SeekEndToEnd, RecognitionFindsAPaintedWordAndClicksIt) {
  ASSERT_NO_FATAL_FAILURE(startAgent("{}"));
  ASSERT_NO_FATAL_FAILURE(startTarget());
  ASSERT_NO_FATAL_FAILURE(seek("lighthouse"));
  const auto pressed = target_->waitForLine("pressed lighthouse ", kStepMs);
  ASSERT_TRUE(pressed) << "the painted word was not clicked" << seen();
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(pressed->c_str(), "pressed lighthouse %d %d", &x, &y), 2) << *pressed;
  EXPECT_TRUE(frames_.at("lighthouse").contains(x, y))
      << "clicked at " << x << "," << y << ", beside the word (" << frames_.at("lighthouse") << ")";
  expectPointerOn("lighthouse");
}

// "tangerine" is the button's tooltip, its accessible description, and drawn nowhere: only
// the accessibility tree has it.
TEST_F(SeekEndToEnd, AccessibilityFindsAWordOnlyTheTreeHoldsAndClicksIt) {
  if (!accessibilityBusActivatable()) {
    GTEST_SKIP() << "the session bus cannot start the accessibility bus (at-spi2-core; "
                    "scripts/install-deps test)";
  }
  // Recognition and the accessibility tree, as a user who turned the tree on has them.
  ASSERT_NO_FATAL_FAILURE(startAgent(R"({"seekOptions": {"int": 3}})"));
  ASSERT_NO_FATAL_FAILURE(startTarget());
  // GTK joins the accessibility bus on its own time, which a busy machine stretches past the
  // window's first drawing: seek reads the tree once it is there, as a user's would be.
  std::string error;
  auto bus = AtspiBus::connect({}, error);
  ASSERT_TRUE(bus) << error;
  AtspiAccessibility tree(std::move(bus));
  ASSERT_TRUE(waitUntil(
      [&] {
        const AccessibilityRef app = tree.applicationElement(static_cast<std::int32_t>(target_->pid()));
        const auto windows = tree.copyAttribute(app, ax::kWindows);
        const auto* list = windows ? std::get_if<std::vector<AccessibilityRef>>(&*windows) : nullptr;
        return list && !list->empty();
      },
      kStartMs))
      << "the window never showed on the accessibility bus" << seen();
  ASSERT_NO_FATAL_FAILURE(seek("tangerine"));
  ASSERT_TRUE(target_->waitForLine("clicked tangerine", kStepMs)) << "the button was not clicked" << seen();
  expectPointerOn("tangerine");
}

}  // namespace
}  // namespace quintrel
