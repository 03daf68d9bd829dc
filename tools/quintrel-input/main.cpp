// quintrel-input: the keyboard pipeline on this computer's keyboards, without a user
// interface (for the text console, Wayland sessions and a systemd user service).
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "InputDaemon.h"

namespace {

// The caller picks the stream: standard output when help was asked for, standard error after a bad
// argument.
void usage(std::FILE* out) {
  std::fputs(
      "usage: quintrel-input [--settings PATH] [--verbose]\n"
      "\n"
      "Runs Quintrel's keyboard remapping (Hyper and Meh keys, caps-plus arrows, key remaps,\n"
      "the quick-press Escape) on this computer's keyboards, without a window: on the text\n"
      "console, in Wayland and X11 sessions, or as the systemd user service quintrel-input.\n"
      "\n"
      "Every keyboard is grabbed through evdev (/dev/input/event*) once none of its keys is\n"
      "held, and everything applications receive comes from one virtual keyboard made through\n"
      "/dev/uinput. Keyboards plugged in later are taken as they arrive.\n"
      "\n"
      "  --settings PATH  the settings document (default: $XDG_CONFIG_HOME/quintrel/settings.json)\n"
      "  --verbose        log debug lines too\n"
      "  --help           this text\n"
      "\n"
      "Stopping: SIGINT (Ctrl+C) or SIGTERM releases every grab and every key, and ends.\n"
      "Emergency exit: hold Backspace, Escape and Enter together; every keyboard is let go at\n"
      "once and the program ends.\n"
      "\n"
      "Permissions: the program needs read and write access to /dev/input/event* and\n"
      "/dev/uinput; it never runs as root. Without access it says what is missing and how to\n"
      "grant it, checks again every 0.3 s and starts as soon as access is there. To grant it,\n"
      "run scripts/install-permissions once (a udev rule giving the \"input\" group access to\n"
      "uinput, and you in that group), then log in again.\n"
      "\n"
      "Settings changed while it runs (quintrel-defaults, the preferences window, a sync\n"
      "folder's import) take effect at once.\n"
      "\n"
      "Log lines go to standard error (the journal, as a user service).\n",
      out);
}

}  // namespace

// Reads the options, sets up signal handling, then stays in the daemon's run() until it is
// stopped. The order of the last part matters: signals are blocked first, the daemon is built
// next, and the waiting thread comes last because it calls into the daemon.
int main(int argc, char** argv) {
  quintrel::InputDaemon::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return 0;
    }
    if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--settings" && i + 1 < argc) {
      // As the last word, "--settings" has no value to take and falls through to the unknown
      // argument message.
      options.settings = argv[++i];
    } else {
      std::fprintf(stderr, "quintrel-input: unknown argument \"%s\"\n", arg.c_str());
      usage(stderr);
      return 2;
    }
  }

  // SIGINT and SIGTERM are taken by one thread of their own, in every other thread blocked,
  // so that stopping runs the normal way out.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Done before the daemon exists, because a new thread inherits the mask of the one that creates
  // it. A thread started earlier would keep the signals unblocked, and one delivered there would
  // end the process with the keyboards' normal release skipped.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  quintrel::InputDaemon daemon(options);
  std::thread signals([&] {
    int signal = 0;
    // Takes one signal off the pending set and returns; no handler runs, so stop() is called from
    // ordinary thread code.
    sigwait(&stopSignals, &signal);
    daemon.stop();
  });
  // Not joined, since after the emergency chord no signal has come and a join would wait forever.
  signals.detach();
  return daemon.run();
}
