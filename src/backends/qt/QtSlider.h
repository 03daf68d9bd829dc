#pragma once

#include <QSlider>
#include <functional>

#include "backends/qt/QtControl.h"
#include "ports/SliderView.h"

namespace quintrel {

// A horizontal slider in whole units. Dragging runs the action with `moving` on every step and
// `ended` on release; a key press or a click on the groove runs it once with `ended`.
class QtSlider : public QtControlBase<SliderView> {
 public:
  QtSlider(QSlider* slider, std::function<void(SliderPhase)> action)
      : QtControlBase(slider), slider_(slider) {
    auto shared = std::make_shared<std::function<void(SliderPhase)>>(std::move(action));
    QObject::connect(slider_, &QSlider::valueChanged, slider_, [this, shared](int) {
      if (*shared && !quiet_) (*shared)(slider_->isSliderDown() ? SliderPhase::moving
                                                                : SliderPhase::ended);
    });
    QObject::connect(slider_, &QSlider::sliderReleased, slider_, [shared] {
      if (*shared) (*shared)(SliderPhase::ended);
    });
  }
  void setValue(double value) override {
    quiet_ = true;
    slider_->setValue(static_cast<int>(value));
    quiet_ = false;
  }
  double value() const override { return slider_->value(); }

 private:
  QSlider* slider_;
  bool quiet_ = false;
};

}  // namespace quintrel
