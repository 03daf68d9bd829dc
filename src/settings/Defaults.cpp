/*
 * Turns the settings table into a key lookup and into the accessors that build the settings. One
 * expansion yields constant rows pairing a description with a getter, the other yields an accessor
 * body per key. Lookups by name search the rows, and the getter they find calls the accessor, so
 * name and accessor reach the same object.
 */
#include "settings/Defaults.h"

#include <array>

namespace quintrel {

namespace {

using Getter = Default& (*)(Defaults&);

struct Row {
  DefaultDescription description;
  Getter getter;
};

// The lambda captures nothing, so it converts to a plain function pointer and the table can be
// constexpr; the registry comes in as an argument.
#define QUINTREL_DEFAULTS_ROW(name, Type, className, defaultText, ...) \
  Row{{#name, className, defaultText}, [](Defaults& d) -> Default& { return d.name(); }},
constexpr Row kRows[] = {QUINTREL_DEFAULTS_TABLE(QUINTREL_DEFAULTS_ROW)};
#undef QUINTREL_DEFAULTS_ROW

// A key added here needs a handwritten accessor, since the table macro generates none for it.
const Row kExtraRows[] = {
    Row{{"suppressInitializationIssue", "BoolDefault", "false"},
        [](Defaults& d) -> Default& { return d.suppressInitializationIssue(); }},
};

template <std::size_t N>
std::array<DefaultDescription, N> descriptionsOf(const Row (&rows)[N]) {
  std::array<DefaultDescription, N> result;
  for (std::size_t i = 0; i < N; ++i) result[i] = rows[i].description;
  return result;
}

// The result points into a static table, so it outlives any registry.
const Row* findRow(std::string_view key) {
  for (const auto& row : kRows) {
    if (row.description.key == key) return &row;
  }
  for (const auto& row : kExtraRows) {
    if (row.description.key == key) return &row;
  }
  return nullptr;
}

}  // namespace

Defaults::Defaults(NotificationCenter& notifications, SettingsStore& store)
    : context_(notifications, store) {}

Defaults::~Defaults() = default;

// __VA_OPT__ drops the comma when a row ends at its default text: lastVersion passes only the
// context and key, while physicalKeycode also passes 57.
#define QUINTREL_DEFAULTS_DEFINITION(name, Type, className, defaultText, ...)   \
  Type& Defaults::name() {                                                      \
    return name##_.get([this] {                                                 \
      return std::make_unique<Type>(context_, #name __VA_OPT__(, ) __VA_ARGS__); \
    });                                                                         \
  }
QUINTREL_DEFAULTS_TABLE(QUINTREL_DEFAULTS_DEFINITION)
#undef QUINTREL_DEFAULTS_DEFINITION

BoolDefault& Defaults::suppressInitializationIssue() {
  return suppressInitializationIssue_.get(
      [this] { return std::make_unique<BoolDefault>(context_, "suppressInitializationIssue"); });
}

std::span<const DefaultDescription> Defaults::descriptions() {
  // Static because the returned span only refers to the array.
  static const auto table = descriptionsOf(kRows);
  return table;
}

std::span<const DefaultDescription> Defaults::extraDescriptions() {
  static const auto table = descriptionsOf(kExtraRows);
  return table;
}

const DefaultDescription* Defaults::describe(std::string_view key) {
  const Row* row = findRow(key);
  return row ? &row->description : nullptr;
}

std::vector<std::reference_wrapper<Default>> Defaults::all() {
  std::vector<std::reference_wrapper<Default>> result;
  result.reserve(std::size(kRows));
  for (const auto& row : kRows) result.emplace_back(row.getter(*this));
  return result;
}

Default* Defaults::find(std::string_view key) {
  const Row* row = findRow(key);
  return row ? &row->getter(*this) : nullptr;
}

void Defaults::reload(const std::vector<std::string>& keys) {
  for (const auto& key : keys) {
    // A numeric setting not yet created reads the domain while being built here, so its reload
    // then normally finds nothing to announce.
    if (Default* setting = find(key)) setting->reload();
  }
}

std::vector<std::reference_wrapper<Default>> Defaults::synchronisedDefaults() {
  std::vector<std::reference_wrapper<Default>> result;
  for (const auto& key : context_.synchronisedKeys()) {
    if (const Row* row = findRow(key)) result.emplace_back(row->getter(*this));
  }
  return result;
}

}  // namespace quintrel
