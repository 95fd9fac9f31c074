#include <mutex>

#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/host_services.h>
#include <tramoui/platform/log.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/platform/store.h>
#include <tramoui/platform/user_defaults.h>

namespace tramoui::platform {
namespace {

// One lock for all domains, since they read each other.
std::unique_lock<std::recursive_mutex> lockDefaults() {
  static std::recursive_mutex mutex;
  return std::unique_lock(mutex);
}

void put(Dictionary& values, const std::string& key, const Value& value) {
  values.erase(key);
  if (!value.isNull()) values.emplace(key, value);
}

}  // namespace

UserDefaults::UserDefaults(const std::string& name)
    : path_(configurationDirectory() + "/tramoui/" + percentEncode(name) + ".plist") {
  Error error;
  if (!StoreCommit::read(
          deletingLastPathComponent(path_), StoreCommit::Scope::Folder, [this] { reload(); },
          &error)) {
    logFormat("The defaults “%@” could not be loaded: %@", path_, error);
  }
}

UserDefaults& UserDefaults::standard() {
  return domain(HostServices::shared().bundleIdentifier());
}

UserDefaults& UserDefaults::domain(const std::string& name) {
  static auto& domains = *new std::map<std::string, UserDefaults*>;
  const auto lock = lockDefaults();
  UserDefaults*& defaults = domains[name];
  if (!defaults) defaults = new UserDefaults(name);
  return *defaults;
}

Value UserDefaults::objectForKey(std::string_view key) const {
  const auto lock = lockDefaults();
  Value value = lookUp(values_, key);
  for (const UserDefaults* suite : suites_) {
    if (value.isNull()) value = lookUp(suite->values_, key);
  }
  return value;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  return objectForKey(key).as<std::optional<std::string>>();
}

void UserDefaults::setObject(const Value& value, std::string_view key) {
  requireParameter(value.isNull() || propertyListToElement(Array(1, value)),
                   "value is a property list");
  const auto lock = lockDefaults();
  put(values_, std::string(key), value);
  unsaved_[std::string(key)] = value;
}

void UserDefaults::addSuiteNamed(const std::string& name) {
  const auto lock = lockDefaults();
  removeSuiteNamed(name);
  suites_.emplace_back(&domain(name))->reload();
}

void UserDefaults::removeSuiteNamed(const std::string& name) {
  const auto lock = lockDefaults();
  std::erase(suites_, &domain(name));
}

// What is in memory stays unless the file was read. Only a file that was read whole and holds no
// dictionary is damaged; one that could not be read at all may be sound, and fails the reload.
UserDefaults::Reload UserDefaults::reload(Error* error) {
  Error failure;
  const auto bytes = readFile(path_, &failure);
  if (!bytes) {
    if (!isReadFailure(failure)) return Reload::Missing;
    fail(error, failure);
    return Reload::Unreadable;
  }
  const auto saved = parsePropertyList(*bytes);
  if (!saved || !saved->dictionary()) return Reload::Damaged;
  values_ = *saved->dictionary();
  for (const auto& [key, value] : unsaved_) put(values_, key, value);
  return Reload::Read;
}

// Another process may save the same domain at any moment: the file is read, merged with this one's
// changes and written under the store's lock, so that no key that it set in between is lost.
bool UserDefaults::synchronize(Error* error) {
  const auto lock = lockDefaults();
  if (unsaved_.empty()) {
    reload();
    return true;
  }
  StoreCommit commit(deletingLastPathComponent(path_));
  if (!commit.lock(error)) return false;
  Error failure;
  const Reload found = reload(&failure);
  if (found == Reload::Unreadable) return fail(error, failure);
  if (found == Reload::Damaged && !setAsideAsDamaged(path_, error)) return false;
  const auto bytes = serializePropertyList(values_, error);
  if (!bytes) return false;
  if (!commit.write(path_, *bytes, error) || !commit.commit(error)) return false;
  unsaved_.clear();
  return true;
}

}  // namespace tramoui::platform
