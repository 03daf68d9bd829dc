#pragma once

#include "ports/AboutViews.h"

namespace quintrel {

struct BundleInfo;

// The about window's content: the version and the copyright line.
class AboutViewController {
 public:
  AboutViewController(const BundleInfo& bundle, AboutViews views)
      : bundle_(bundle), views_(views) {}

  void viewDidLoad();

 private:
  const BundleInfo& bundle_;
  AboutViews views_;
};

}  // namespace quintrel
