#include "backends/x11/X11Workspace.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <algorithm>

#include "backends/x11/X11PropertyReads.h"
#include "backends/x11/X11WindowProperties.h"

namespace quintrel {

std::unique_ptr<X11Workspace> X11Workspace::open(const std::string& displayName, std::string& error) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) {
    error = "cannot open the X display for the workspace";
    return nullptr;
  }
  // Events are selected before the constructor reads the first active process, so a change that
  // comes just after that reading is still delivered to dispatchEvents().
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
  XFlush(display);
  return std::unique_ptr<X11Workspace>(new X11Workspace(display));
}

// The process active at the start is the baseline, so it is not announced as a change.
X11Workspace::X11Workspace(Display* display) : display_(display) {
  std::lock_guard lock(mutex_);
  lastActivePid_ = activePidLocked();
}

X11Workspace::~X11Workspace() { XCloseDisplay(display_); }

// A window without exactly one non-zero process id gives nothing, since applications are told
// apart by that id alone. A missing WM_CLASS is tolerated: the name then stays unset and the
// identifier can come only from the GTK property.
std::optional<RunningApplication> X11Workspace::describeLocked(unsigned long window) {
  const std::vector<unsigned long> pid = windowPropertyLongs(display_, window, "_NET_WM_PID", XA_CARDINAL);
  if (pid.size() != 1 || pid[0] == 0) return std::nullopt;
  std::optional<X11WindowClass> windowClass;
  if (auto bytes = windowPropertyBytes(display_, window, "WM_CLASS", XA_STRING)) windowClass = parseWindowClass(*bytes);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  RunningApplication app;
  app.pid = static_cast<std::int32_t>(pid[0]);
  app.bundleIdentifier =
      applicationIdentifier(windowPropertyBytes(display_, window, "_GTK_APPLICATION_ID", utf8), windowClass);
  if (windowClass) app.localizedName = windowClass->className;
  return app;
}

// The layer test matters: an ordinary window of this program, on layer 0, counts as an application
// window like any other.
bool X11Workspace::isOwnPanelLocked(unsigned long window, std::int32_t pid) {
  return pid == static_cast<std::int32_t>(::getpid()) && windowLayer(display_, window) != 0;
}

std::optional<std::int32_t> X11Workspace::activePidLocked() {
  const std::vector<unsigned long> active =
      windowPropertyLongs(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  const bool noneActive = active.size() != 1 || active[0] == None;
  if (!noneActive) {
    const auto app = describeLocked(active[0]);
    if (!app) return std::nullopt;
    if (!isOwnPanelLocked(active[0], app->pid)) return app->pid;
  }
  // This program's panels (the entry bar) take the keyboard without bringing the program to
  // the front: the application the user was in, the owner of the front-most other window,
  // stays frontmost.
  const std::vector<unsigned long> frontFirst = frontMostFirst(
      windowPropertyLongs(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING", XA_WINDOW));
  if (noneActive) {
    // No window holds the keyboard: the bare desktop, unless this program's panel has just
    // opened above everything and the window manager is handing the keyboard over to it.
    const auto top = frontFirst.empty() ? std::nullopt : describeLocked(frontFirst.front());
    if (!top || !isOwnPanelLocked(frontFirst.front(), top->pid)) return std::nullopt;
  }
  for (unsigned long window : frontFirst) {
    if (windowLayer(display_, window) != 0) continue;  // docks, other floating windows
    if (const auto owner = describeLocked(window)) return owner->pid;
  }
  return std::nullopt;
}

std::vector<RunningApplication> X11Workspace::applicationsLocked() {
  const std::vector<unsigned long> stacking =
      windowPropertyLongs(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  const std::optional<std::int32_t> activePid = activePidLocked();
  std::vector<RunningApplication> apps;
  for (unsigned long window : frontMostFirst(stacking)) {
    auto app = describeLocked(window);
    if (!app) continue;
    // The list runs front to back, so the entry kept for a process describes its front-most
    // window.
    if (std::any_of(apps.begin(), apps.end(), [&](const RunningApplication& a) { return a.pid == app->pid; })) continue;
    // When no process is active the optional is empty and compares unequal to every pid, so no
    // application is marked active.
    app->active = app->pid == activePid;
    apps.push_back(*app);
  }
  return apps;
}

// Absent also when the active process owns no window in the stacking list, because the search
// covers only listed applications.
std::optional<RunningApplication> X11Workspace::frontmostApplication() {
  std::lock_guard lock(mutex_);
  for (const RunningApplication& app : applicationsLocked()) {
    if (app.active) return app;
  }
  return std::nullopt;
}

std::optional<RunningApplication> X11Workspace::runningApplication(std::int32_t pid) {
  std::lock_guard lock(mutex_);
  for (const RunningApplication& app : applicationsLocked()) {
    if (app.pid == pid) return app;
  }
  return std::nullopt;
}

std::vector<RunningApplication> X11Workspace::runningApplications() {
  std::lock_guard lock(mutex_);
  return applicationsLocked();
}

// True means the request was sent for the front-most window of that process, not that the window
// manager granted it. False means no listed window belongs to the process.
bool X11Workspace::activate(std::int32_t pid, bool ignoringOtherApps) {
  std::lock_guard lock(mutex_);
  const Window root = DefaultRootWindow(display_);
  const std::vector<unsigned long> stacking = windowPropertyLongs(display_, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  for (unsigned long window : frontMostFirst(stacking)) {
    const auto app = describeLocked(window);
    if (!app || app->pid != pid) continue;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    // Source 2 (a pager) is obeyed over the window that has the focus; 1 (an application) may
    // be refused by focus-stealing prevention.
    event.xclient.data.l[0] = ignoringOtherApps ? 2 : 1;
    event.xclient.data.l[1] = CurrentTime;
    // The message goes to the root with the substructure masks because the window manager listens
    // there; a plain send to the client would not reach it.
    XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // No reply is awaited, so the request has to be pushed out of Xlib's buffer here.
    XFlush(display_);
    return true;
  }
  return false;
}

int X11Workspace::connectionNumber() const { return ConnectionNumber(display_); }

void X11Workspace::dispatchEvents() {
  std::optional<RunningApplication> activated;
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    const Atom activeAtom = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    bool activeChanged = false;
    // Checking XPending first keeps XNextEvent from blocking on an empty queue. Draining the whole
    // queue folds a burst of changes into one comparison below.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == PropertyNotify && event.xproperty.atom == activeAtom) activeChanged = true;
    }
    if (!activeChanged) return;
    const std::optional<std::int32_t> pid = activePidLocked();
    // Moving between two windows of one process changes the property but not the pid, so nothing
    // is posted.
    if (pid == lastActivePid_) return;
    lastActivePid_ = pid;
    changed = true;
    // `activated` stays empty when there is no active process or it has no listed window; the news
    // is then posted without an application.
    for (const RunningApplication& app : applicationsLocked()) {
      if (pid && app.pid == *pid) activated = app;
    }
  }
  // Outside the lock: observers may ask the workspace again.
  if (!changed) return;
  if (activated) {
    notifications_.post(kDidActivateApplication, *activated);
  } else {
    notifications_.post(kDidActivateApplication);
  }
}

}  // namespace quintrel
