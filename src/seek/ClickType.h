#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "keyboard/EventType.h"

namespace quintrel {

// A kind of click. other carries its mouse button number; double and triple are series of
// left clicks made by the multi-click routine.
struct ClickType {
  enum class Kind { other, left, right, middle, double_, triple };

  Kind kind = Kind::left;
  std::uint32_t button = 0;  // meaningful for other only

  static constexpr ClickType left() { return {Kind::left, 0}; }
  static constexpr ClickType right() { return {Kind::right, 0}; }
  static constexpr ClickType middle() { return {Kind::middle, 0}; }
  static constexpr ClickType doubleClick() { return {Kind::double_, 0}; }
  static constexpr ClickType triple() { return {Kind::triple, 0}; }
  static constexpr ClickType other(std::uint32_t button) { return {Kind::other, button}; }

  bool isMultiClick() const { return kind == Kind::double_ || kind == Kind::triple; }

  // Event types and the mouse button of a single click (left for the multi-click kinds).
  EventType pressEvent() const {
    switch (kind) {
      case Kind::right: return EventType::rightMouseDown;
      case Kind::middle:
      case Kind::other: return EventType::otherMouseDown;
      default: return EventType::leftMouseDown;
    }
  }
  EventType releaseEvent() const {
    switch (kind) {
      case Kind::right: return EventType::rightMouseUp;
      case Kind::middle:
      case Kind::other: return EventType::otherMouseUp;
      default: return EventType::leftMouseUp;
    }
  }
  std::uint32_t mouseButton() const {
    switch (kind) {
      case Kind::right: return 1;
      case Kind::middle: return 2;
      case Kind::other: return button;
      default: return 0;
    }
  }

  bool operator==(const ClickType& other) const {
    return kind == other.kind && (kind != Kind::other || button == other.button);
  }
};

}  // namespace quintrel

template <>
struct std::hash<quintrel::ClickType> {
  std::size_t operator()(const quintrel::ClickType& type) const noexcept {
    return static_cast<std::size_t>(type.kind) * 1000003u +
           (type.kind == quintrel::ClickType::Kind::other ? type.button : 0u);
  }
};
