#pragma once

#include <memory>

#include "ports/AboutWindow.h"
#include "preferences/AboutViewController.h"

namespace quintrel {

class PreferencesWindowFactory;
struct BundleInfo;

// Owns the about window, made on the first show() and kept. Main thread.
class AboutWindowController {
 public:
  AboutWindowController(const BundleInfo& bundle, PreferencesWindowFactory& factory);
  ~AboutWindowController();
  AboutWindowController(const AboutWindowController&) = delete;
  AboutWindowController& operator=(const AboutWindowController&) = delete;

  // Brings the application forward and shows the window as the key window.
  void show();

 private:
  const BundleInfo& bundle_;
  PreferencesWindowFactory& factory_;
  std::unique_ptr<AboutWindow> window_;
  std::unique_ptr<AboutViewController> content_;
};

}  // namespace quintrel
