/*
 * Opens the X11 backends one after another on the same display and connects those that listen to
 * the Qt event loop. The result is all or nothing: the first failure returns null with the error
 * set, and the backends opened so far are released with the half-built object.
 */
#include "X11SeekPorts.h"

#include <cstdlib>

namespace quintrel {

std::unique_ptr<X11SeekPorts> X11SeekPorts::open(Runtime& runtime, std::string& error) {
  const char* display = std::getenv("DISPLAY");
  // An empty DISPLAY is treated like an unset one.
  if (!display || !*display) {
    error = "DISPLAY is not set";
    return nullptr;
  }
  std::unique_ptr<X11SeekPorts> ports(new X11SeekPorts);
  // The screens come first because the capture, window server, pointer and poster are opened with
  // a reference to them.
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

  X11PointerEvents& pointer = *ports->pointer_;
  X11KeyboardInputSource& layouts = *ports->inputSource_;
  // Needs the Qt application to exist already, since serve() connects to the thread's event
  // dispatcher.
  ports->serve(screens);
  ports->serve(pointer);
  ports->serve(layouts);
  ports->serve(*ports->shortcuts_);
  ports->serve(*ports->workspace_);
  // Events that arrived while the connections were being set up are not announced again.
  screens.dispatchEvents();
  pointer.dispatchEvents();
  layouts.dispatchEvents();
  return ports;
}

}  // namespace quintrel
