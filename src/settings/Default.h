#pragma once

#include <string>
#include <string_view>

#include "settings/CodableDefault.h"

namespace quintrel {

// What every setting offers to the configuration document: its key, its value packed for
// the document, and taking a value from the document.
class Default {
 public:
  virtual ~Default() = default;

  virtual const std::string& key() const = 0;
  virtual CodableDefault codableValue() const = 0;
  // Takes the matching field when present and different from the cached value: updates the
  // cache and the domain, posts no change notification.
  virtual void importCodable(const CodableDefault& value) = 0;

  // The cached value as text: "57", "0.4", "productIcon", "userEnabled", "nil", ...
  virtual std::string valueText() const = 0;
  // Parses `text` as this class reads values and sets the result (writing and announcing as
  // any set does). Returns an empty string, or the reason the text was refused, in which
  // case nothing changed.
  virtual std::string setFromText(std::string_view text) = 0;

  // Reads the value again from the domain, where another process changed it, and announces
  // the change when the cached value differs (as a set does, without writing the domain).
  virtual void reload() = 0;
};

}  // namespace quintrel
