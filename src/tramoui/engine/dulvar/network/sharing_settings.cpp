/*
 * Reads the sharing password, loads and saves the identities of services as property lists, and
 * names and creates the shared storage folders. Both configuration objects read their source once,
 * when they are made. Changes to the entries reach the disk only through save().
 */
#include <tramoui/engine/dulvar/network/sharing_settings.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/platform/user_defaults.h>

namespace dulvar {
namespace {

using namespace platform;
using ustrel::CException;
using Entry = CServiceConfigFile::Entry;

// Drives both loading and saving, so a field added here is read and written alike.
constexpr std::pair<const char*, ustrel::CStringRef Entry::*> kEntryFields[] = {
    {"serviceID", &Entry::serviceID},
    {"sharedKey", &Entry::sharedKey},
    {"accessKey", &Entry::accessKey},
};

std::string supportPath(const std::string& name) {
  return appendingPathComponent(applicationSupportDirectory(), "Gravlo/" + name);
}

}  // namespace

CDulvarConfigFile::CDulvarConfigFile() {
  const UserDefaults& defaults = UserDefaults::standard();
  // Without the requirement there is no password, even if one is stored.
  if (!defaults.boolForKey(sharing::KRRequirePasswordKey)) return;
  password_ = defaults.stringForKey(sharing::KRPasswordKey);
  // The keychain is asked only when the defaults hold no password at all; an empty one from either
  // place ends up as none.
  if (!password_) password_ = Keychain::shared()->password(passwordItem());
  if (password_ == "") password_.reset();
}

CServiceConfigFile::CServiceConfigFile(std::string_view serviceKind)
    : path_(supportPath("Services/" + percentEncode(serviceKind) + ".plist")) {
  // Only a missing file means no entries. One that exists but cannot be read goes on to throw, so
  // it is not mistaken for an empty list that save() would then replace.
  if (!linkStatus(path_)) return;
  // The parser's own message might quote a key.
  const Value list = readPropertyList(path_).value_or(Value());
  if (!list.array()) {
    throw CException("\"" + path_ + "\" is no service configuration", CException::Type::BadInput);
  }
  for (const Value& saved : *list.array()) {
    Entry& entry = entries.emplace_back();
    for (const auto& [key, field] : kEntryFields) {
      entry.*field = saved[key].as<ustrel::CStringRef>();
    }
  }
}

void CServiceConfigFile::save() const {
  Array list;
  for (const Entry& entry : entries) {
    Dictionary saved;
    for (const auto& [key, field] : kEntryFields) {
      // Absent fields are left out instead of being written as empty text.
      if (entry.*field) saved[key] = entry.*field;
    }
    list.emplace_back(std::move(saved));
  }
  Error error;
  const auto document = serializePropertyList(list, &error);
  // Each step runs only if the one before succeeded, so a list that cannot be serialized leaves
  // the existing file untouched.
  if (!document || !createDirectory(deletingLastPathComponent(path_), &error) ||
      !writeFile(path_, *document, &error, {.isPrivate = true})) {
    throw CException(error, CException::Type::File);
  }
}

Strings CSharedStorageUtils::baseDirectoriesForAutomaticFileSharing() {
  return {supportPath("Storage/Sources"), supportPath("Storage/Outputs")};
}

Error CSharedStorageUtils::createBaseDirectoriesForAutomaticFileSharing() {
  Error error;
  for (const std::string& path : baseDirectoriesForAutomaticFileSharing()) {
    // Stops at the first failure, so the error returned is that of the folder that failed, and
    // later folders are not attempted.
    if (!createDirectory(path, &error)) break;
  }
  return error;
}

}  // namespace dulvar
