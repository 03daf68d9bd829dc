#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quintrel {

class TouchScene;
class ViewerWindow;

// Window points; origins are bottom left, y upwards.
struct WindowPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const WindowPoint&, const WindowPoint&) = default;
};
struct WindowSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

class ViewerWindowDelegate {
 public:
  virtual ~ViewerWindowDelegate() = default;
  // The user is closing the window. Main thread.
  virtual void windowWillClose(ViewerWindow& window) = 0;
};

// One touch viewer window: a small titled, closable window whose content draws a touch
// scene. The toolkit layer renders the scene's nodes; it never changes them. Main thread only.
class ViewerWindow {
 public:
  virtual ~ViewerWindow() = default;

  virtual void setContentSize(WindowSize size) = 0;
  virtual WindowSize contentSize() const = 0;
  virtual WindowPoint frameOrigin() const = 0;
  virtual void setFrameOrigin(WindowPoint origin) = 0;
  virtual void show() = 0;
  virtual void makeKeyAndOrderFront() = 0;
  virtual bool isVisible() const = 0;
  virtual std::optional<std::string> identifier() const = 0;
  virtual void setIdentifier(std::string identifier) = 0;
  virtual void setDelegate(ViewerWindowDelegate* delegate) = 0;

  // Shows the scene as the window's content; `onResize` gets every new content size.
  virtual void present(std::shared_ptr<const TouchScene> scene,
                       std::function<void(WindowSize)> onResize) = 0;
  // The presented scene's nodes changed; draw again.
  virtual void sceneChanged() = 0;
};

// Makes viewer windows from the interface description; null when it yields none.
class ViewerWindowFactory {
 public:
  virtual ~ViewerWindowFactory() = default;
  virtual std::shared_ptr<ViewerWindow> makeViewerWindow() = 0;
};

}  // namespace quintrel
