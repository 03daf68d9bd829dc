#pragma once

#include <string>

namespace quintrel {

struct SceneColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  friend bool operator==(const SceneColor&, const SceneColor&) = default;

  static constexpr SceneColor black() { return {0, 0, 0, 1}; }
  static constexpr SceneColor white() { return {1, 1, 1, 1}; }
  static constexpr SceneColor lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
  static constexpr SceneColor clear() { return {0, 0, 0, 0}; }
};

// One shape of a touch scene, in scene points (origin bottom left). A circle is given by its
// centre and radius, a rectangle by its lower-left corner and size.
struct SceneNode {
  enum class Shape { circle, rectangle };

  std::string name;
  Shape shape = Shape::circle;
  double x = 0;
  double y = 0;
  double radius = 0;
  double width = 0;
  double height = 0;
  SceneColor strokeColor = SceneColor::black();
  SceneColor fillColor = SceneColor::clear();
  double glowWidth = 0;
};

}  // namespace quintrel
