/*
 * Finds out by trying whether the input nodes and uinput can be used, and puts the answer into
 * words for the user. The event nodes are asked about first, then uinput is opened and closed
 * again. The flags set on the way decide which paragraphs the explanation gets, and with nothing
 * amiss it stays empty.
 */
#include "backends/linux/InputDeviceAccess.h"

#include <fcntl.h>

#include <cerrno>

namespace quintrel {

InputDeviceAccess::Report InputDeviceAccess::check(DeviceIo& io, const std::string& uinputPath,
                                                   const std::vector<std::string>& eventNodes) {
  Report report;
  for (const auto& node : eventNodes) {
    if (!io.accessible(node)) report.deniedNodes.push_back(node);
  }
  const int uinput = io.open(uinputPath, O_WRONLY | O_NONBLOCK);
  if (uinput >= 0) {
    io.close(uinput);
  } else {
    // These two errors mean there is no device behind the path. Other failures count as denied, so
    // at most one of the two flags is set.
    report.uinputMissing = errno == ENOENT || errno == ENODEV;
    report.uinputDenied = !report.uinputMissing;
  }
  report.granted = report.deniedNodes.empty() && !report.uinputMissing && !report.uinputDenied;
  if (report.granted) return report;

  std::string& text = report.explanation;
  if (!report.deniedNodes.empty()) {
    text += "No read and write access to ";
    for (std::size_t i = 0; i < report.deniedNodes.size(); ++i) {
      // Three nodes read "a, b and c", two read "a and b".
      if (i > 0) text += i + 1 == report.deniedNodes.size() ? " and " : ", ";
      text += report.deniedNodes[i];
    }
    text += " (keyboards and touchpads are read there).\n";
  }
  if (report.uinputMissing) {
    text += uinputPath + " does not exist: load the uinput module with \"sudo modprobe uinput\" "
            "(scripts/install-permissions also loads it at every start).\n";
  } else if (report.uinputDenied) {
    text += "No write access to " + uinputPath + " (the virtual keyboard is made there).\n";
  }
  // A missing uinput node alone skips this paragraph, since group membership does not bring the
  // module in.
  if (!report.deniedNodes.empty() || report.uinputDenied) {
    text += "To grant it: run scripts/install-permissions once (it installs the udev rule "
            "70-quintrel.rules, which gives the \"input\" group access to uinput, and adds you "
            "to that group), then log out and in again. The Debian package installs the rule "
            "itself: there, \"sudo usermod -aG input $USER\" and logging in again is enough. By "
            "hand: copy data/70-quintrel.rules to /etc/udev/rules.d/, run \"sudo udevadm "
            "control --reload && sudo udevadm trigger\" and \"sudo usermod -aG input $USER\".\n";
  }
  text += "Waiting for access; starting as soon as it is there.";
  return report;
}

}  // namespace quintrel
