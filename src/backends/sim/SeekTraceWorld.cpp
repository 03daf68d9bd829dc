/*
 * Sets up and drives the simulated surroundings in which seek runs. setScreens() and frontWindow()
 * each describe a part of the scene and pass it to several simulated services, which must agree
 * with one another. start() builds the toggle, the environment and the coordinator, each from the
 * ones before it, and the destructor takes them down in reverse. Modifiers are remembered in
 * held_, from which pressInBar() takes the flags for its keys.
 */
#include "backends/sim/SeekTraceWorld.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace quintrel {
namespace {

// Pictures are small: the recogniser reads only their colour, and matches are scaled to the
// screen's frame, not to the picture.
constexpr double kPicturePointsPerPixel = 8;

EntryBarRect toBarRect(const Rect& r) { return EntryBarRect{{r.x(), r.y()}, {r.width(), r.height()}}; }

}  // namespace

SeekTraceWorld::SeekTraceWorld(SimKeyboardWorld& keyboardWorld) : keyboard(keyboardWorld) {}

SeekTraceWorld::~SeekTraceWorld() {
  // The coordinator first: it unregisters from the pipeline and the views.
  vision_.reset();
  // The environment was built with the toggle and the coordinator with the environment, so each
  // goes before what it was given.
  env_.reset();
  toggle_.reset();
}

// Replaces the screen list. Ids, screen numbers and display numbers count from 1 in the order of
// the frames, while the recogniser's pictures count from 0.
void SeekTraceWorld::setScreens(std::vector<Rect> frames, std::optional<std::size_t> main) {
  screenList_.clear();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    Screen screen;
    screen.id = i + 1;
    screen.frame = frames[i];
    screen.visibleFrame = frames[i];
    screen.screenNumber = static_cast<std::int64_t>(i + 1);
    screenList_.push_back(screen);
    // Rounded up and at least one pixel: a width of 1440 gives 180, 1001 gives 126, and 0 gives 1.
    const int width = std::max(1, static_cast<int>(std::ceil(frames[i].width() / kPicturePointsPerPixel)));
    const int height = std::max(1, static_cast<int>(std::ceil(frames[i].height() / kPicturePointsPerPixel)));
    // The display's place in window-server coordinates, where front-window pictures are cut.
    const Rect bounds(frames[i].x(), frames.front().maxY() - frames[i].maxY(), frames[i].width(), frames[i].height());
    // The bounds measure y downwards from the top of the first screen. With a first screen 900
    // high at the origin, a frame at y 100 with height 600 has its top at 900 - 700 = 200.
    displays.setPicture(static_cast<std::uint32_t>(i + 1),
                        SeekTraceRecognizer::pictureFor(static_cast<int>(i), width, height), bounds);
  }
  screens.setScreens(screenList_);
  screens.setMainScreen(main);
  // The bar gets a main screen only if the index lies inside the list; with no index or one past
  // the end it is told there is none.
  if (main && *main < screenList_.size()) {
    const Screen& s = screenList_[*main];
    bar.screens.setMainScreen(EntryBarScreen{std::to_string(s.id), toBarRect(s.frame), toBarRect(s.visibleFrame)});
  } else {
    bar.screens.setMainScreen(std::nullopt);
  }
}

// The accessibility tree, the window list and the workspace are all given the same pid, and the
// first two the same frame, so that a lookup in one matches the others.
void SeekTraceWorld::frontWindow(Rect frame, const std::string& children, bool focusInTextField) {
  std::ostringstream fixture;
  fixture << "app id=front pid=" << kFrontPid << " name=Front\n"
          << "  window id=frontwindow frame=" << frame.x() << ',' << frame.y() << ',' << frame.width() << ','
          << frame.height() << " focused\n";
  // Something always has focus; typing goes into a text field only when asked.
  fixture << "    " << (focusInTextField ? "textfield" : "group") << " id=focus frame=" << frame.x() << ','
          << frame.y() << ",10,10 focusedui\n";
  std::istringstream lines(children);
  for (std::string line; std::getline(lines, line);) {
    // Four spaces put the line two levels deep, directly inside the window. Lines that are nested
    // already keep their own extra indentation below that.
    if (!line.empty()) fixture << "    " << line << '\n';
  }
  // Adds a new tree on each call. The pid and the ids then lead to the new elements, while older
  // nodes stay stored.
  ax.loadTree(fixture.str());
  windowServer.setWindows({WindowDescription{7, 0, frame, kFrontPid, std::string("Front")}});
  workspace.setApplications({RunningApplication{kFrontPid, kFrontBundle, "Front", true}});
  workspace.setFrontmost(kFrontPid);
  // Comes last, when the workspace already names the new front application. Before start() there
  // is no toggle to refresh.
  if (toggle_) toggle_->refreshFrontApp();
}

// A second call does nothing. The keyboard starts first because the environment takes parts of its
// pipeline, and the toggle must exist before the environment is given it.
void SeekTraceWorld::start() {
  if (started()) return;
  keyboard.start();
  toggle_ = std::make_unique<ApplicationToggle>(keyboard.runtime, workspace, keyboard.defaults, keyboard.logging);
  env_ = std::make_unique<SeekEnvironment>(SeekEnvironment{keyboard.runtime,
                                                           keyboard.defaults,
                                                           keyboard.logging,
                                                           screens,
                                                           displays,
                                                           recognizer,
                                                           services,
                                                           poster,
                                                           pointer,
                                                           shortcuts,
                                                           keyCharacters,
                                                           overlays,
                                                           EntryBarViews{bar.panel, bar.screens, content, bar.field,
                                                                         bar.list, bar.button},
                                                           keyboard.pipeline().keyboardHID(),
                                                           keyboard.pipeline().keyRemap(),
                                                           *toggle_});
  vision_ = std::make_unique<VisionManager>(*env_);
  // Work queued during construction is done before the caller goes on.
  runUntilIdle();
}

// The window server is updated before the bar is told, so a handler that asks it finds the new
// flags.
void SeekTraceWorld::holdModifiers(EventFlags flags) {
  held_ = flags;
  windowServer.setModifierFlags(flags);
  bar.panel.flagsChanged(EntryBarKeyEvent{0, "", flags});
}

// The flags are read at the time of the call, so holdModifiers() has to come first.
void SeekTraceWorld::pressInBar(VirtualKeyCode keyCode, const std::string& characters) {
  bar.press(EntryBarKeyEvent{keyCode, characters, held_});
}

// Unlike pressInBar(), this passes no held modifiers along.
void SeekTraceWorld::typeInBar(const std::string& text) { bar.type(text); }

}  // namespace quintrel
