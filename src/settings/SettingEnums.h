#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quintrel {

// Enumerations kept in the settings domain as their raw integers. The raw values are what
// the domain holds, so they never change; the case order is the declaration order.

enum class StatusIcon : std::int64_t { productIcon = 1, hyperIcon = 2 };

enum class PasteRemap : std::int64_t { right = 1, left = 2, both = 3, hyper = 4 };

enum class ModifierSeekMode : std::int64_t { clicks = 1, modifierPassthrough = 2, justClick = 3 };

enum class Braces : std::int64_t { parentheses = 1, square = 2, curly = 3, angle = 4 };

// A switch that remembers whether the user ever touched it.
enum class OptionalBool : std::int64_t { undefined = 0, userEnabled = 1, userDisabled = 2 };

// Case names and values of each stored enumeration, in declaration order.
template <typename T>
struct EnumCases;

template <>
struct EnumCases<StatusIcon> {
  static constexpr std::string_view typeName = "StatusIcon";
  static constexpr std::array<std::pair<std::string_view, StatusIcon>, 2> cases{{
      {"productIcon", StatusIcon::productIcon},
      {"hyperIcon", StatusIcon::hyperIcon},
  }};
};

template <>
struct EnumCases<PasteRemap> {
  static constexpr std::string_view typeName = "PasteRemap";
  static constexpr std::array<std::pair<std::string_view, PasteRemap>, 4> cases{{
      {"right", PasteRemap::right},
      {"left", PasteRemap::left},
      {"both", PasteRemap::both},
      {"hyper", PasteRemap::hyper},
  }};
};

template <>
struct EnumCases<ModifierSeekMode> {
  static constexpr std::string_view typeName = "ModifierSeekMode";
  static constexpr std::array<std::pair<std::string_view, ModifierSeekMode>, 3> cases{{
      {"clicks", ModifierSeekMode::clicks},
      {"modifierPassthrough", ModifierSeekMode::modifierPassthrough},
      {"justClick", ModifierSeekMode::justClick},
  }};
};

template <>
struct EnumCases<Braces> {
  static constexpr std::string_view typeName = "Braces";
  static constexpr std::array<std::pair<std::string_view, Braces>, 4> cases{{
      {"parentheses", Braces::parentheses},
      {"square", Braces::square},
      {"curly", Braces::curly},
      {"angle", Braces::angle},
  }};
};

template <>
struct EnumCases<OptionalBool> {
  static constexpr std::string_view typeName = "OptionalBool";
  static constexpr std::array<std::pair<std::string_view, OptionalBool>, 3> cases{{
      {"undefined", OptionalBool::undefined},
      {"userEnabled", OptionalBool::userEnabled},
      {"userDisabled", OptionalBool::userDisabled},
  }};
};

template <typename T>
constexpr std::int64_t rawValue(T value) {
  return static_cast<std::int64_t>(value);
}

// The case a raw value names, or nothing when it names none.
template <typename T>
constexpr std::optional<T> enumFromRaw(std::int64_t raw) {
  for (const auto& [name, value] : EnumCases<T>::cases) {
    if (rawValue(value) == raw) return value;
  }
  return std::nullopt;
}

template <typename T>
constexpr std::optional<T> enumFromName(std::string_view text) {
  for (const auto& [name, value] : EnumCases<T>::cases) {
    if (name == text) return value;
  }
  return std::nullopt;
}

// The case name, or the raw number for a value that names no case.
template <typename T>
std::string enumName(T value) {
  for (const auto& [name, candidate] : EnumCases<T>::cases) {
    if (candidate == value) return std::string(name);
  }
  return std::to_string(rawValue(value));
}

// Which sources seek uses. An option set over an integer: any combination of the members.
struct SeekOptions {
  std::int64_t rawValue = 0;

  static const SeekOptions recognition;    // screen capture and text recognition
  static const SeekOptions accessibility;  // the frontmost window's accessibility tree

  constexpr bool contains(SeekOptions member) const {
    return (rawValue & member.rawValue) == member.rawValue;
  }
  constexpr bool isEmpty() const { return rawValue == 0; }
  constexpr SeekOptions operator|(SeekOptions other) const {
    return SeekOptions{rawValue | other.rawValue};
  }
  constexpr bool operator==(const SeekOptions&) const = default;
};

inline constexpr SeekOptions SeekOptions::recognition{1};
inline constexpr SeekOptions SeekOptions::accessibility{2};

// Member names of each stored option set, in declaration order.
template <typename T>
struct OptionSetMembers;

template <>
struct OptionSetMembers<SeekOptions> {
  static constexpr std::string_view typeName = "SeekOptions";
  static constexpr std::array<std::pair<std::string_view, std::int64_t>, 2> members{{
      {"recognition", 1},
      {"accessibility", 2},
  }};
};

// "recognition|accessibility"; bits without a name are added as a number, the empty set
// is "[]".
template <typename T>
std::string optionSetDescription(T set) {
  std::string text;
  std::int64_t rest = set.rawValue;
  for (const auto& [name, bit] : OptionSetMembers<T>::members) {
    if ((rest & bit) == bit) {
      if (!text.empty()) text += '|';
      text += name;
      rest &= ~bit;
    }
  }
  if (rest != 0) {
    if (!text.empty()) text += '|';
    text += std::to_string(rest);
  }
  return text.empty() ? "[]" : text;
}

// Parses member names joined by '|' or ','; nothing when a name is unknown or the text is
// empty.
template <typename T>
std::optional<T> optionSetFromNames(std::string_view text) {
  std::int64_t raw = 0;
  bool any = false;
  while (true) {
    const auto end = text.find_first_of("|,");
    std::string_view name = text.substr(0, end);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    bool found = false;
    for (const auto& [memberName, bit] : OptionSetMembers<T>::members) {
      if (memberName == name) {
        raw |= bit;
        found = true;
      }
    }
    if (!found) return std::nullopt;
    any = true;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (!any) return std::nullopt;
  return T{raw};
}

}  // namespace quintrel
