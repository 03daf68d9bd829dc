/*
 * Calls back when a file in a watched folder is written, replaced, created or removed. The
 * constructor sets up inotify and an eventfd, then starts a thread that sleeps in poll on both.
 * Events for other names in the folder are read and dropped, and the callback runs on that thread.
 * The destructor signals the eventfd and joins the thread before it closes the descriptors the
 * thread uses.
 */
#include "backends/linux/InotifyFileWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>

namespace quintrel {

namespace {

class InotifyWatch : public FileWatcher::Watch {
 public:
  InotifyWatch(const std::filesystem::path& file, std::function<void()> changed)
      : name_(file.filename().string()), changed_(std::move(changed)) {
    // A bare file name has an empty parent path, which inotify would not accept, so "a.conf" is
    // watched in ".".
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (inotify_ < 0 || stop_ < 0) return;
    if (::inotify_add_watch(inotify_, folder.c_str(),
                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM) < 0) {
      return;
    }
    thread_ = std::thread([this] { run(); });
  }

  ~InotifyWatch() override {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      (void)::write(stop_, &one, sizeof one);
      // Waits for a callback that is still running, so the watch must not be destroyed from inside
      // its own callback.
      thread_.join();
    }
    if (inotify_ >= 0) ::close(inotify_);
    if (stop_ >= 0) ::close(stop_);
  }

 private:
  void run() {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      pollfd fds[2] = {{inotify_, POLLIN, 0}, {stop_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      // One flag for the whole backlog: a burst of events for the file gives one callback, made
      // once the queue is drained.
      bool ours = false;
      for (;;) {
        const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
          if (event->len > 0 && name_ == event->name) ours = true;
          // After an overflow events are lost and the record carries no name, so the file is taken
          // as changed.
          if (event->mask & IN_Q_OVERFLOW) ours = true;
          // Records vary in length: a 16-byte header with `len` 16 puts the next one 32 bytes on.
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
      if (ours) changed_();
    }
  }

  const std::string name_;
  const std::function<void()> changed_;
  int inotify_ = -1;
  int stop_ = -1;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<FileWatcher::Watch> InotifyFileWatcher::watch(const std::filesystem::path& file,
                                                              std::function<void()> changed) {
  return std::make_unique<InotifyWatch>(file, std::move(changed));
}

}  // namespace quintrel
