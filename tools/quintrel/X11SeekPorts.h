#pragma once

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <memory>
#include <string>
#include <vector>

#include "backends/x11/X11DisplayCapture.h"
#include "backends/x11/X11EventPoster.h"
#include "backends/x11/X11GlobalShortcuts.h"
#include "backends/x11/X11KeyboardInputSource.h"
#include "backends/x11/X11PointerEvents.h"
#include "backends/x11/X11Screens.h"
#include "backends/x11/X11WindowServer.h"
#include "backends/x11/X11Workspace.h"
#include "base/Runtime.h"

namespace quintrel {

// What seek needs of an X11 desktop: its screens, pictures of them, the window list, the
// pointer and synthesized clicks, the global shortcut, the running applications; and the
// keyboard layout it has selected. Each backend keeps its own connection to the display; the
// events of those that listen are served by the Qt event loop.
class X11SeekPorts {
 public:
  // On the display $DISPLAY names. Absent, with `error` naming the part that failed, when
  // one of them cannot be had. The poster posts mouse events only.
  static std::unique_ptr<X11SeekPorts> open(Runtime& runtime, std::string& error);

  Screens& screens() { return *screens_; }
  DisplayCapture& capture() { return *capture_; }
  WindowServer& windowServer() { return *windowServer_; }
  PointerEvents& pointer() { return *pointer_; }
  EventPoster& poster() { return *poster_; }
  KeyboardInputSource& inputSource() { return *inputSource_; }
  X11GlobalShortcuts& shortcuts() { return *shortcuts_; }
  Workspace& workspace() { return *workspace_; }

 private:
  X11SeekPorts() = default;
  // Has the Qt event loop hand the backend's events on whenever its connection has some.
  // Any other call on the connection (a property read, a grab) may already have taken events
  // off the socket into Xlib's queue, about which the socket then stays quiet: the queue is
  // also looked at each time the loop is about to wait.
  template <typename Backend>
  void serve(Backend& backend) {
    auto notifier = std::make_unique<QSocketNotifier>(backend.connectionNumber(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [&backend] { backend.dispatchEvents(); });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, notifier.get(),
                     [&backend] { backend.dispatchEvents(); });
    notifiers_.push_back(std::move(notifier));
  }

  std::unique_ptr<X11Screens> screens_;
  std::unique_ptr<X11DisplayCapture> capture_;
  std::unique_ptr<X11WindowServer> windowServer_;
  std::unique_ptr<X11PointerEvents> pointer_;
  std::unique_ptr<X11EventPoster> poster_;
  std::unique_ptr<X11KeyboardInputSource> inputSource_;
  std::unique_ptr<X11GlobalShortcuts> shortcuts_;
  std::unique_ptr<X11Workspace> workspace_;
  std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
};

}  // namespace quintrel
