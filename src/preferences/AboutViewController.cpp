#include "preferences/AboutViewController.h"

#include "base/BundleInfo.h"
#include "preferences/VersionText.h"

namespace quintrel {

void AboutViewController::viewDidLoad() {
  views_.versionField.setText(VersionText::of(bundle_, "Version "));
  views_.copyrightField.setText(bundle_.copyright.value_or(""));
}

}  // namespace quintrel
