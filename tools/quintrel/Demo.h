#pragma once

#include <QString>
#include <string>

namespace quintrel {

class DesktopAgent;

// The demonstration `make run` gives on a machine without a display: on the private X server
// it was started on, the agent opens its preferences window and goes through its tabs, then
// seeks a word in a window of its own and clicks it; each step's whole screen is saved as a
// PNG in the folder.
class Demo {
 public:
  Demo(DesktopAgent& agent, std::string folder);
  // False (with a line on standard error) when a step failed.
  bool run();

 private:
  bool snap(const QString& name, const char* step);
  bool seekAndClick();

  DesktopAgent& agent_;
  QString folder_;
};

}  // namespace quintrel
