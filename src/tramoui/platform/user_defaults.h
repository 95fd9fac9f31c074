#pragma once

#include <tramoui/platform/error.h>

namespace tramoui::platform {

/// An application's preferences: property-list values in a domain named by its bundle identifier.
/// They are held in memory and reach the disk with `synchronize`. Safe on any thread.
class UserDefaults {
 public:
  /// The host's own domain.
  static UserDefaults& standard();
  /// Any application's domain.
  static UserDefaults& domain(const std::string& name);

  /// From this domain, else from the first suite that has the key, else null.
  Value objectForKey(std::string_view key) const;
  std::optional<std::string> stringForKey(std::string_view key) const;
  bool boolForKey(std::string_view key) const { return objectForKey(key).as<bool>(); }
  int64_t integerForKey(std::string_view key) const { return objectForKey(key).as<int64_t>(); }

  /// Null removes the key. Any other value that no property list can hold is a programming error.
  void setObject(const Value& value, std::string_view key);
  void removeObjectForKey(std::string_view key) { setObject({}, key); }

  /// Lets reads fall back on another domain, which is read afresh.
  void addSuiteNamed(const std::string& name);
  void removeSuiteNamed(const std::string& name);

  /// Takes in what other processes have saved and saves this one's changes on top. A file that was
  /// read whole but holds no dictionary is first moved aside, to the same name with ".damaged" and
  /// an identifier added. One that could not be read (no descriptor, no permission, an I/O error)
  /// is left as it is, and the changes wait: the answer is then no, with the reason.
  bool synchronize(Error* error = nullptr);

  const std::string& path() const { return path_; }

 private:
  explicit UserDefaults(const std::string& name);

  enum class Reload { Read, Missing, Damaged, Unreadable };

  Reload reload(Error* error = nullptr);

  std::string path_;
  Dictionary values_;
  Dictionary unsaved_;  // Null for a removal.
  std::vector<UserDefaults*> suites_;
};

}  // namespace tramoui::platform
