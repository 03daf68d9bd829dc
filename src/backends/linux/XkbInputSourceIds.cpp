/*
 * Translates XKB layouts into input source ids and reads the first layout from keyboard defaults
 * text. fromKeyboardDefaults picks the assignments out of the text and has split pair the layout
 * and variant lists by position; idFor then names such a pair, from the table or with an id built
 * from the XKB names.
 */
#include "backends/linux/XkbInputSourceIds.h"

#include <array>
#include <sstream>

namespace quintrel::XkbInputSourceIds {
namespace {

struct Row {
  std::string_view layout;
  std::string_view variant;  // empty: the layout's basic variant
  std::string_view id;
};

constexpr std::array<Row, 7> kRows{{
    {"us", "", "com.apple.keylayout.US"},
    {"us", "dvorak", "com.apple.keylayout.Dvorak"},
    {"dvorak", "", "com.apple.keylayout.Dvorak"},
    {"us", "colemak", "com.apple.keylayout.Colemak"},
    {"gb", "", "com.apple.keylayout.British"},
    {"de", "", "com.apple.keylayout.German"},
    {"fr", "", "com.apple.keylayout.French"},
}};

std::vector<std::string> fields(std::string_view list) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in{std::string(list)};
  while (std::getline(in, field, ',')) out.push_back(field);
  // getline reports no empty field after a final comma, so it is added here: "us," gives "us" and
  // "", while ",dvorak" already gives "" and "dvorak".
  if (!list.empty() && list.back() == ',') out.emplace_back();
  return out;
}

// The value of NAME="value" (or NAME=value) on its own line; none when absent.
std::optional<std::string> assignment(std::string_view text, std::string_view name) {
  std::optional<std::string> value;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    const auto start = line.find_first_not_of(" \t");
    // The name must be the first thing on the line after blanks, so a commented-out
    // "#XKBLAYOUT=us" does not count.
    if (start == std::string::npos || line.compare(start, name.size(), name) != 0) continue;
    const auto equals = start + name.size();
    // Rejects longer names that merely begin alike, such as XKBLAYOUTS=us.
    if (equals >= line.size() || line[equals] != '=') continue;
    std::string rest = line.substr(equals + 1);
    if (const auto end = rest.find_last_not_of(" \t\r"); end != std::string::npos) rest.resize(end + 1);
    // Quotes are removed only as a matching pair; a lone quote stays part of the value.
    if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') && rest.back() == rest.front()) {
      rest = rest.substr(1, rest.size() - 2);
    }
    value = rest;  // the last assignment wins, as in the shell
  }
  return value;
}

}  // namespace

std::string idFor(const XkbLayout& layout) {
  for (const Row& row : kRows) {
    // Both parts must match exactly: "de" without variant finds its row, while "de" with
    // "nodeadkeys" falls through to "xkb:de(nodeadkeys)".
    if (row.layout == layout.layout && row.variant == layout.variant) return std::string(row.id);
  }
  std::string id = "xkb:" + layout.layout;
  if (!layout.variant.empty()) id += "(" + layout.variant + ")";
  return id;
}

std::vector<XkbLayout> split(std::string_view layouts, std::string_view variants) {
  const auto names = fields(layouts);
  const auto kinds = fields(variants);
  std::vector<XkbLayout> out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A variant list that is too short leaves the remaining layouts basic, and surplus variants
    // are ignored: "us,de" with "dvorak" gives us(dvorak) and plain de.
    out.push_back({names[i], i < kinds.size() ? kinds[i] : std::string()});
  }
  return out;
}

std::optional<XkbLayout> fromKeyboardDefaults(std::string_view text) {
  const auto layouts = assignment(text, "XKBLAYOUT");
  if (!layouts) return std::nullopt;
  const auto all = split(*layouts, assignment(text, "XKBVARIANT").value_or(""));
  // An empty value gives no fields at all, so emptiness is tested before front(); ",us" has an
  // empty first layout and gives none as well.
  if (all.empty() || all.front().layout.empty()) return std::nullopt;
  return all.front();
}

}  // namespace quintrel::XkbInputSourceIds
