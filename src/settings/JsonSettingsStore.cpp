/*
 * Keeps typed settings in memory and mirrors them to a JSON file that other processes may also
 * change. setValue(), remove() and reload() take mutex_, then the file lock, then call
 * refreshLocked(), which reads and parses the file and folds it into values_ and unreadable_;
 * save() writes both maps back. Lookups answer from memory alone, so outside changes show up only
 * after one of those three calls. fileOffLimits_ is never cleared once set, and from then on the
 * file is neither read nor written.
 */
#include "settings/JsonSettingsStore.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/AtomicFile.h"
#include "base/BoundedFile.h"
#include "base/FileLock.h"
#include "base/XdgPaths.h"
#include "settings/SettingText.h"

namespace quintrel {

namespace {

using nlohmann::json;

// The shortest decimal that reads back as the same float, so 0.3f is written as 0.3 and
// not as 0.30000001192092896.
double floatForJson(float value) {
  // to_chars writes no terminator, so the buffer must have room for the '\0' that strtod needs.
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error == std::errc{}) {
    *end = '\0';
    // strtod follows the C locale. Where the decimal sign is a comma it stops at the point in
    // "0.3" and gives 0, which the comparison below catches, and the plainly widened value is used
    // instead.
    const double shortest = std::strtod(buffer, nullptr);
    if (static_cast<float>(shortest) == value) return shortest;
  }
  return static_cast<double>(value);
}

// JSON has no NaN or infinity: the library would write null, and the next read would reject the
// entry as "double" holds a null. setValue() therefore asks here first.
bool isFinite(const SettingValue& value) {
  if (const auto* f = std::get_if<float>(&value)) return std::isfinite(*f);
  if (const auto* d = std::get_if<double>(&value)) return std::isfinite(*d);
  if (const auto* date = std::get_if<Date>(&value)) {
    return std::isfinite(date->secondsSinceReferenceDate);
  }
  return true;
}

// Wraps the value in a one-member object whose key is the type tag, so the integer 1 becomes
// {"int": 1}. A type added to SettingValue needs a branch here and the same tag in decode().
json encode(const SettingValue& value) {
  return std::visit(
      [](const auto& v) -> json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) return {{"bool", v}};
        if constexpr (std::is_same_v<V, std::int64_t>) return {{"int", v}};
        if constexpr (std::is_same_v<V, float>) return {{"float", floatForJson(v)}};
        if constexpr (std::is_same_v<V, double>) return {{"double", v}};
        if constexpr (std::is_same_v<V, std::string>) return {{"string", v}};
        if constexpr (std::is_same_v<V, Date>) return {{"date", v.secondsSinceReferenceDate}};
      },
      value);
}

// The value an entry holds, or the reason it cannot be read.
std::variant<SettingValue, std::string> decode(const json& entry) {
  // Exactly one member is required, so {} and {"int": 1, "float": 2} are both refused, and begin()
  // below points at a real member.
  if (!entry.is_object() || entry.size() != 1) {
    return std::string("expected an object with one typed member such as {\"int\": 1}");
  }
  const auto only = entry.begin();
  const std::string tag = only.key();
  const json& payload = only.value();
  if (tag == "bool" && payload.is_boolean()) return SettingValue(payload.get<bool>());
  if (tag == "int" && payload.is_number_integer()) {
    // The parser holds non-negative integers as unsigned. Without this check 9223372036854775808
    // would wrap to a negative number in the signed conversion below.
    if (payload.is_number_unsigned() &&
        payload.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return std::string("integer out of range");
    }
    return SettingValue(payload.get<std::int64_t>());
  }
  if (tag == "float" && payload.is_number()) {
    const double wide = payload.get<double>();
    // The limit is the largest finite float. Converting something larger, such as 1e39, to float
    // is undefined behaviour, so it has to be refused before the cast.
    if (std::abs(wide) > 3.4028234663852886e38) return std::string("float out of range");
    return SettingValue(static_cast<float>(wide));
  }
  if (tag == "double" && payload.is_number()) return SettingValue(payload.get<double>());
  if (tag == "string" && payload.is_string()) return SettingValue(payload.get<std::string>());
  if (tag == "date" && payload.is_number()) return SettingValue(Date{payload.get<double>()});
  // A known tag arrives here only when its payload has the wrong kind: {"int": 1.5} gives "int"
  // holds a number.
  if (tag == "bool" || tag == "int" || tag == "float" || tag == "double" || tag == "string" ||
      tag == "date") {
    return "\"" + tag + "\" holds a " + std::string(payload.type_name());
  }
  return "unknown type \"" + tag + "\"";
}

// The stamp is only as fine as one second, so two calls can return the same text; moveAside()
// copes with that by numbering.
std::string utcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &parts);
  return buffer;
}

}  // namespace

// The first load starts from an empty map and so marks every key in the file as changed. Clearing
// the set keeps the first reload() from announcing them.
JsonSettingsStore::JsonSettingsStore(Diagnostics diagnostics, std::filesystem::path path)
    : diagnostics_(std::move(diagnostics)), path_(std::move(path)) {
  std::lock_guard lock(mutex_);
  FileLock fileLock(lockPath(), FileLock::Mode::shared);
  refreshLocked();
  changedElsewhere_.clear();
}

std::filesystem::path JsonSettingsStore::defaultPath() {
  return XdgPaths::configHome() / "quintrel" / "settings.json";
}

// += extends the file name, where / would add a path component. The lock needs a file of its own
// because moveAside() renames the document, and a lock on the document would go with it.
std::filesystem::path JsonSettingsStore::lockPath() const {
  std::filesystem::path lock = path_;
  lock += ".lock";
  return lock;
}

// The sink is often called with mutex_ held. That mutex is not recursive, so a sink must not call
// back into this store.
void JsonSettingsStore::report(const std::string& line) const {
  if (diagnostics_) diagnostics_(line);
}

// Only text that is not a JSON object fails as a whole. A bad entry is set aside by itself: in
// {"a": {"int": 1}, "b": {"int": "x"}} a becomes a value, while b goes to unreadable with the
// problem "int" holds a string.
std::variant<JsonSettingsStore::Document, std::string> JsonSettingsStore::parse(std::string_view text) {
  json parsed;
  try {
    parsed = json::parse(text);
  } catch (const json::parse_error& e) {
    return "not valid JSON, error near byte " + std::to_string(e.byte);
  } catch (const json::exception& e) {
    // A number past what a double holds (1e400), and the like.
    return std::string("not readable JSON: ") + e.what();
  }
  if (!parsed.is_object()) {
    return "the document is a " + std::string(parsed.type_name()) + ", not an object";
  }
  Document document;
  for (const auto& [key, entry] : parsed.items()) {
    auto decoded = decode(entry);
    if (auto* value = std::get_if<SettingValue>(&decoded)) {
      document.values.emplace(key, std::move(*value));
    } else {
      document.unreadable.emplace(key, entry);
      document.problems.emplace(key, std::get<std::string>(decoded));
    }
  }
  return document;
}

// Values are written after the unreadable entries, so a readable value wins if a key is in both
// maps. dump() throws on text that is not UTF-8, which is why setValue() refuses such text
// beforehand.
std::string JsonSettingsStore::serialize(const Document& document) {
  json out = json::object();
  for (const auto& [key, entry] : document.unreadable) out[key] = entry;
  for (const auto& [key, value] : document.values) out[key] = encode(value);
  return out.dump(2) + "\n";
}

JsonSettingsStore::Read JsonSettingsStore::readLocked(Document& document, std::string& reason) {
  std::error_code error;
  const auto status = std::filesystem::status(path_, error);
  // Has to come before the error test: status() may also set the error code for a file that does
  // not exist, and a plain first run would then count as off limits.
  if (status.type() == std::filesystem::file_type::not_found) return Read::missing;
  if (error) {
    reason = "cannot look at " + path_.string() + ": " + error.message();
    return Read::offLimits;
  }
  // status() follows symbolic links, so a link to a regular file passes. Folders, pipes and
  // devices stop here, before an attempt to open them.
  if (!std::filesystem::is_regular_file(status)) {
    reason = path_.string() + " is not a regular file";
    return Read::offLimits;
  }
  std::string problem;
  const auto text = readFileAtMost(path_, kMaxDocumentBytes, problem);
  if (!text) {
    // The wording of the problem is all that tells an oversized file, which is moved aside as
    // corrupt, from one that cannot be read, which stays in place and goes off limits. The words
    // must match those readFileAtMost() uses.
    if (problem.find("is larger than") != std::string::npos) {
      reason = "the document is larger than " + describeSize(kMaxDocumentBytes);
      return Read::corrupt;
    }
    reason = "cannot read " + problem;
    return Read::offLimits;
  }
  auto parsed = parse(*text);
  if (auto* why = std::get_if<std::string>(&parsed)) {
    reason = *why;
    return Read::corrupt;
  }
  document = std::move(std::get<Document>(parsed));
  return Read::read;
}

// The caller also holds the file lock. In the corrupt case values_ is left alone, since there is
// no document to take in.
bool JsonSettingsStore::refreshLocked() {
  if (fileOffLimits_) return false;
  Document document;
  std::string reason;
  switch (readLocked(document, reason)) {
    case Read::missing:
      // Removed elsewhere: the settings read as their defaults. While writes fail the file
      // never held what is in memory, so memory stays.
      if (!failing_) takeDocumentLocked({});
      return true;
    case Read::read:
      // Must run before takeDocumentLocked() replaces unreadable_: a key already listed there has
      // been reported, and comparing against the old map keeps repeated reads from logging it
      // again.
      for (const auto& [key, why] : document.problems) {
        if (!unreadable_.count(key)) {
          report("settings: " + path_.string() + ": ignoring " + SettingText::quote(key) + ": " + why +
                 " (kept in the file)");
        }
      }
      takeDocumentLocked(std::move(document));
      return true;
    case Read::corrupt:
      moveAside(reason);
      return !fileOffLimits_;
    case Read::offLimits:
      fileOffLimits_ = true;
      report("settings: " + reason + "; starting from what is in memory, changes are kept in memory only");
      return false;
  }
  return false;
}

// Compares in both directions before the maps are replaced. With a=1, b=2, d=5 in memory and a=1,
// b=3, c=4 in the document, the first loop marks b and c and the second marks d. The type counts
// too, so int 1 and double 1.0 differ, and a key that turned unreadable is marked as gone.
void JsonSettingsStore::takeDocumentLocked(Document document) {
  for (const auto& [key, value] : document.values) {
    const auto mine = values_.find(key);
    if (mine == values_.end() || !(mine->second == value)) changedElsewhere_.insert(key);
  }
  for (const auto& [key, value] : values_) {
    if (!document.values.count(key)) changedElsewhere_.insert(key);
  }
  values_ = std::move(document.values);
  unreadable_ = std::move(document.unreadable);
}

void JsonSettingsStore::moveAside(const std::string& reason) {
  std::filesystem::path aside = path_;
  aside += ".corrupt-" + utcStamp();
  std::error_code error;
  // rename() replaces an existing target on POSIX, so a free name is looked for first: the bare
  // stamp, then -2, -3 and so on. If exists() itself fails it answers false and the loop ends.
  for (int n = 2; std::filesystem::exists(aside, error); ++n) {
    aside = path_;
    aside += ".corrupt-" + utcStamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(path_, aside, error);
  if (error) {
    // With the corrupt file still in place, this flag is what stops save() from writing over it.
    fileOffLimits_ = true;
    report("settings: " + path_.string() + " is corrupt (" + reason +
           ") and could not be moved to " + aside.string() + ": " + error.message() +
           "; changes are kept in memory only");
    return;
  }
  // Set only after a successful rename; reload() compares it to learn that the file is gone and
  // must be written again.
  movedAside_ = aside;
  report("settings: " + path_.string() + " is corrupt (" + reason + "); kept it as " +
         aside.string() + " and went on without it");
}

std::optional<SettingValue> JsonSettingsStore::value(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// Both checks come before any lock, so a refused value leaves memory and file as they were. The
// key is checked whatever the value's type, because it is written to the file as well.
void JsonSettingsStore::setValue(const std::string& key, SettingValue value) {
  if (!isFinite(value)) {
    report("settings: not storing " + SettingText::quote(key) + ": not a finite number");
    return;
  }
  if (const auto* text = std::get_if<std::string>(&value);
      (text && !SettingText::isValidUtf8(*text)) || !SettingText::isValidUtf8(key)) {
    report("settings: not storing " + SettingText::quote(key) + ": text is not valid UTF-8");
    return;
  }
  std::lock_guard lock(mutex_);
  FileLock fileLock(lockPath(), FileLock::Mode::exclusive);
  // The refresh replaces values_ wholesale, so it has to come before the insertion or the new
  // value would be lost.
  refreshLocked();
  // The caller knows about its own write, so reload() need not announce this key. Other keys
  // picked up by the refresh stay marked.
  changedElsewhere_.erase(key);
  unreadable_.erase(key);
  values_.insert_or_assign(key, std::move(value));
  save();
}

void JsonSettingsStore::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  FileLock fileLock(lockPath(), FileLock::Mode::exclusive);
  refreshLocked();
  changedElsewhere_.erase(key);
  // The + makes both erasures run; with || a hit in values_ would skip unreadable_. When neither
  // map had the key, the file is not rewritten.
  const bool had = values_.erase(key) + unreadable_.erase(key) > 0;
  if (had) save();
}

std::vector<std::pair<std::string, SettingValue>> JsonSettingsStore::entries() const {
  std::lock_guard lock(mutex_);
  return {values_.begin(), values_.end()};
}

std::vector<std::string> JsonSettingsStore::reload() {
  std::lock_guard lock(mutex_);
  {
    // Exclusive although this is mostly a read: the refresh may rename the file and save() may
    // write it. The inner block releases the file lock before the answer is put together.
    FileLock fileLock(lockPath(), FileLock::Mode::exclusive);
    const auto asideBefore = movedAside_;
    refreshLocked();
    // A document that went bad was moved aside: what the program holds is written anew.
    if (movedAside_ != asideBefore) save();
  }
  // Coming from a set, the keys are sorted and free of duplicates. Clearing it afterwards means
  // each change is told once.
  std::vector<std::string> changed(changedElsewhere_.begin(), changedElsewhere_.end());
  changedElsewhere_.clear();
  return changed;
}

bool JsonSettingsStore::persisted() const {
  std::lock_guard lock(mutex_);
  return persisted_;
}

std::optional<std::filesystem::path> JsonSettingsStore::movedAside() const {
  std::lock_guard lock(mutex_);
  return movedAside_;
}

// The caller also holds the exclusive file lock, so nothing can come between its refresh and this
// write.
void JsonSettingsStore::save() {
  if (fileOffLimits_) {
    persisted_ = false;
    return;
  }
  std::string failure;
  std::error_code error;
  const auto folder = path_.parent_path();
  // A bare file name has an empty parent path and no folder to create.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) {
    failure = "cannot create " + folder.string() + ": " + error.message();
  } else {
    failure = writeFileAtomically(path_, serialize({values_, unreadable_, {}}));
  }
  if (failure.empty()) {
    // Ends the run of failures, so a later one is reported again. persisted_ is not set back: one
    // failed write leaves it false for the life of the store.
    failing_ = false;
    return;
  }
  persisted_ = false;
  if (!failing_) report("settings: " + failure + "; changes are kept in memory only");
  failing_ = true;
}

}  // namespace quintrel
