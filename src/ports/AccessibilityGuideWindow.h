#pragma once

#include <memory>
#include <string>

namespace quintrel {

// What the user does in the guide window.
class AccessibilityGuideEvents {
 public:
  virtual ~AccessibilityGuideEvents() = default;
  // The button that opens the system's accessibility settings.
  virtual void openSettingsPressed() = 0;
  // The title bar's close button.
  virtual void closePressed() = 0;
};

// The window that tells the user where to grant the accessibility permission: a path text,
// a button and a padlock hint. Its title bar is transparent. Main thread only.
class AccessibilityGuideWindow {
 public:
  virtual ~AccessibilityGuideWindow() = default;
  virtual void setEvents(AccessibilityGuideEvents* events) = 0;  // null detaches
  virtual void setTitlebarTransparent(bool transparent) = 0;
  virtual void setPathText(const std::string& text) = 0;
  virtual void setButtonTitle(const std::string& title) = 0;
  virtual void setPadlockHidden(bool hidden) = 0;
  // Shows the window and makes it key.
  virtual void showAndMakeKey() = 0;
  virtual void close() = 0;
  virtual bool isMiniaturized() const = 0;
  virtual void deminiaturize() = 0;
};

// Makes guide windows from the interface description; null when it yields none.
class AccessibilityGuideWindowFactory {
 public:
  virtual ~AccessibilityGuideWindowFactory() = default;
  virtual std::shared_ptr<AccessibilityGuideWindow> makeGuideWindow() = 0;
};

}  // namespace quintrel
