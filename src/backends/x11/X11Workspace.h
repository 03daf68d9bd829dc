#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ports/Workspace.h"

typedef struct _XDisplay Display;

namespace quintrel {

// The workspace on an X11 desktop: the applications are the processes owning the window
// manager's client windows (_NET_CLIENT_LIST, _NET_WM_PID), known by their desktop entry id
// where the toolkit names it, else by their WM_CLASS; the frontmost one owns _NET_ACTIVE_WINDOW.
// A change of the active window posts the activation news from dispatchEvents(). This
// program's own floating windows (the entry bar, see windowLayer) are panels: they take the
// keyboard without changing the frontmost application, which stays the owner of the front-most
// normal window. Activation asks the window manager
// with a _NET_ACTIVE_WINDOW message. Sleep and wake are not told here.
class X11Workspace : public Workspace {
 public:
  // Absent, with `error` saying why, when the display cannot be opened.
  static std::unique_ptr<X11Workspace> open(const std::string& displayName, std::string& error);
  ~X11Workspace() override;
  X11Workspace(const X11Workspace&) = delete;
  X11Workspace& operator=(const X11Workspace&) = delete;

  std::optional<RunningApplication> frontmostApplication() override;
  std::optional<RunningApplication> runningApplication(std::int32_t pid) override;
  std::vector<RunningApplication> runningApplications() override;
  bool activate(std::int32_t pid, bool ignoringOtherApps) override;
  NotificationCenter& notifications() override { return notifications_; }

  // The connection's file descriptor: readable when dispatchEvents() has work.
  int connectionNumber() const;
  // Reads the pending property changes of the root window; a new frontmost application is
  // posted as kDidActivateApplication.
  void dispatchEvents();

 private:
  explicit X11Workspace(Display* display);
  // Front-most first; one entry for each process, the application of its front-most window.
  std::vector<RunningApplication> applicationsLocked();
  // The frontmost application's process: the active window's owner, unless the window is
  // one of this program's panels; then the owner of the front-most normal window.
  std::optional<std::int32_t> activePidLocked();
  bool isOwnPanelLocked(unsigned long window, std::int32_t pid);
  std::optional<RunningApplication> describeLocked(unsigned long window);

  std::mutex mutex_;
  Display* display_;
  std::optional<std::int32_t> lastActivePid_;
  NotificationCenter notifications_;
};

}  // namespace quintrel
