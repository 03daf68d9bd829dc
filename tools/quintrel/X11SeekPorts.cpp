#include "X11SeekPorts.h"

#include <cstdlib>

namespace quintrel {

std::unique_ptr<X11SeekPorts> X11SeekPorts::open(Runtime& runtime, std::string& error) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    error = "DISPLAY is not set";
    return nullptr;
  }
  std::unique_ptr<X11SeekPorts> ports(new X11SeekPorts);
  ports->screens_ = X11Screens::open(display, error);
  if (!ports->screens_) return nullptr;
  X11Screens& screens = *ports->screens_;
  ports->capture_ = X11DisplayCapture::open(display, screens, error);
  if (!ports->capture_) return nullptr;
  ports->windowServer_ = X11WindowServer::open(display, screens, error);
  if (!ports->windowServer_) return nullptr;
  ports->pointer_ = X11PointerEvents::open(display, runtime, screens, error);
  if (!ports->pointer_) return nullptr;
  ports->poster_ = X11EventPoster::open(display, screens, error);
  if (!ports->poster_) return nullptr;
  ports->inputSource_ = X11KeyboardInputSource::open(display, runtime.mainQueue(), error);
  if (!ports->inputSource_) return nullptr;
  ports->shortcuts_ = X11GlobalShortcuts::open(display, runtime.mainQueue(), error);
  if (!ports->shortcuts_) return nullptr;
  ports->workspace_ = X11Workspace::open(display, error);
  if (!ports->workspace_) return nullptr;

  ports->screenEvents_ =
      std::make_unique<QSocketNotifier>(screens.connectionNumber(), QSocketNotifier::Read);
  QObject::connect(ports->screenEvents_.get(), &QSocketNotifier::activated,
                   [&screens] { screens.dispatchEvents(); });
  X11PointerEvents& pointer = *ports->pointer_;
  ports->pointerEvents_ =
      std::make_unique<QSocketNotifier>(pointer.connectionNumber(), QSocketNotifier::Read);
  QObject::connect(ports->pointerEvents_.get(), &QSocketNotifier::activated,
                   [&pointer] { pointer.dispatchEvents(); });
  X11KeyboardInputSource& layouts = *ports->inputSource_;
  ports->keyboardEvents_ =
      std::make_unique<QSocketNotifier>(layouts.connectionNumber(), QSocketNotifier::Read);
  QObject::connect(ports->keyboardEvents_.get(), &QSocketNotifier::activated,
                   [&layouts] { layouts.dispatchEvents(); });
  X11GlobalShortcuts& shortcuts = *ports->shortcuts_;
  ports->shortcutEvents_ =
      std::make_unique<QSocketNotifier>(shortcuts.connectionNumber(), QSocketNotifier::Read);
  QObject::connect(ports->shortcutEvents_.get(), &QSocketNotifier::activated,
                   [&shortcuts] { shortcuts.dispatchEvents(); });
  X11Workspace& workspace = *ports->workspace_;
  ports->workspaceEvents_ =
      std::make_unique<QSocketNotifier>(workspace.connectionNumber(), QSocketNotifier::Read);
  QObject::connect(ports->workspaceEvents_.get(), &QSocketNotifier::activated,
                   [&workspace] { workspace.dispatchEvents(); });
  // Events that arrived while the connections were being set up are not announced again.
  screens.dispatchEvents();
  pointer.dispatchEvents();
  layouts.dispatchEvents();
  return ports;
}

}  // namespace quintrel
