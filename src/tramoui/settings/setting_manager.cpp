#include <algorithm>
#include <cerrno>
#include <cstring>

#include <tramoui/platform/bundle.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/host_services.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/store.h>
#include <tramoui/settings/group_folder.h>
#include <tramoui/settings/setting_manager.h>
#include <tramoui/settings/storage.h>
#include <tramoui/shared/applications.h>

namespace tramoui {

using namespace platform;

namespace {

constexpr char kDefaultEntry[] = ".DefaultSettingInfo";
constexpr int kDeepestMigratedGroup = 19;

void logFailure(std::string_view format, const Error& error,
                const char* operation = __builtin_FUNCTION()) {
  logFormat(format, SettingManager::classInfo().name(), operation, error);
}

// The library's resources are a copy of the application's, so a host whose `Workspace` does not
// know the application still has the factory library. Where the `Workspace` answers, it decides.
std::optional<Bundle> korvidBundle() {
  auto own = Bundle::main();
  if (own && own->identifier() == KRKorvidBundleIdentifier) return own;
  const auto path =
      HostServices::shared().get<Workspace>()->pathOfApplication(KRKorvidBundleIdentifier);
  if (path) return Bundle::open(*path);
  auto library = Bundle::open(resourcePath());
  return library && library->identifier() == KRKorvidBundleIdentifier ? library : std::nullopt;
}

// What earlier versions linked into the user's folder.
bool isLinkable(const std::string& path) {
  return pathExtension(path) == Setting::classExtension() || group_folder::hasPlaceholder(path);
}

// Fails when its parent is missing, and when anything has its name.
bool createNewFolder(const std::string& path, Error* error) {
  const int problem = linkStatus(path)                               ? EEXIST
                      : isDirectory(deletingLastPathComponent(path)) ? 0
                                                                     : ENOENT;
  if (problem == 0) return createDirectory(path, error);
  return fail(error, {kSystemErrorDomain, problem, path + ": " + std::strerror(problem)});
}

}  // namespace

const Class& SettingManager::classInfo() {
  static const Class info =
      describe<Self, Object>("SettingManager")
          .property("factorySettings", &Self::factorySettings, &Self::setFactorySettings)
          .property("userSettings", &Self::userSettings, &Self::setUserSettings)
          .property("defaultSetting", &Self::defaultSetting, &Self::setDefaultSetting)
          .property("groups", &Self::groups);
  return info;
}

std::shared_ptr<SettingManager> SettingManager::defaultManager() {
  static auto& manager = *new std::shared_ptr<SettingManager>;
  if (!manager) {
    manager = construct<SettingManager>();
    manager->start();
  }
  return manager;
}

void SettingManager::start() {
  factory_ =
      SettingGroup::initWithContentsOfDirectory(factorySettingsDirectory().value_or(""), false);
  factory_->setName(localizedString("FactorySettingsGroup"));
  factory_->setEditable(false, true);

  // The tree and the default entry are read together under the store's lock, so that they are
  // the store before or after another process's commit, never a mix.
  const Path directory = userSettingsDirectory();
  std::shared_ptr<SettingGroup> user;
  const auto read = [&] {
    removeLinksToFactorySettingsFromUserSettingsDirectory();
    user = SettingGroup::initWithContentsOfDirectory(directory.value_or(""));
    savedDefault_ = readDefaultEntry();
  };
  if (Error error;
      !StoreCommit::read(directory.value_or(""), StoreCommit::Scope::Tree, read, &error)) {
    logFailure("-[%@ %@] unable to load the user settings: %@", error);
  }
  if (!user) user = SettingGroup::initWithContentsOfDirectory("");
  user->setName(localizedString("UserSettingsGroup"));
  setUserSettings(std::move(user));
  if (savedDefault_) default_ = objectWithPath(*savedDefault_);
  copyOldMXFPluginSettings();
}

void SettingManager::setFactorySettings(std::shared_ptr<SettingGroup> library) {
  assign("factorySettings", factory_, std::move(library));
}

void SettingManager::setUserSettings(std::shared_ptr<SettingGroup> library) {
  const auto change = changing("userSettings");
  if (library == user_) return;
  observations_.clear();
  user_ = std::move(library);
  if (user_) startObserving(user_);
}

SettingGroup::List SettingManager::groups() const {
  SettingGroup::List roots{factory_, user_};
  std::erase(roots, nullptr);
  return roots;
}

ObjectRef SettingManager::objectWithPath(std::string_view path) const {
  const std::string_view first = path.substr(0, path.find('/'));
  for (const auto& root : {user_, factory_}) {
    if (root && !first.empty() && (first == root->fileName() || first == root->oldFileName())) {
      return root->objectWithPath(path.substr(first.size()));
    }
  }
  return nullptr;
}

void SettingManager::startObserving(const ObjectRef& item) {
  Observations& observations = observations_[item.get()];
  observations.clear();
  // The default's path may have changed with the name.
  observations.push_back(item->observe("name", [this] { setDefaultSetting(default_); }));

  const auto group = std::dynamic_pointer_cast<SettingGroup>(item);
  if (!group) return;
  observations.push_back(
      group->observe("children", ObservingOptions::Old | ObservingOptions::New,
                     [this](const Change& change) { childrenDidChange(change); }));
  for (const ObjectRef& child : group->children()) startObserving(child);
}

void SettingManager::stopObserving(const ObjectRef& item) {
  if (const auto group = std::dynamic_pointer_cast<SettingGroup>(item)) {
    for (const ObjectRef& child : group->children()) stopObserving(child);
  }
  observations_.erase(item.get());
}

void SettingManager::childrenDidChange(const Change& change) {
  if (change.kind == ChangeKind::Setting) return;
  const auto removed = change.oldValue.as<SettingGroup::Children>();
  for (const ObjectRef& item : removed) stopObserving(item);
  for (const ObjectRef& item : change.newValue.as<SettingGroup::Children>()) startObserving(item);
  if (std::ranges::count(removed, default_) > 0) setDefaultSetting(nullptr);
}

SettingManager::Path SettingManager::readDefaultEntry() const {
  const Path directory = userSettingsDirectory();
  const std::string entry = directory ? appendingPathComponent(*directory, kDefaultEntry) : "";
  if (!isRegularFile(entry)) return std::nullopt;
  Error error;
  auto path = readFile(entry, &error);
  if (!path && isReadFailure(error)) noteUnread(entry);
  if (!path) logFailure("-[%@ %@] unable to load default setting: %@", error, "loadDefaultSetting");
  return path;
}

SettingManager::Path SettingManager::defaultPath() const {
  const auto item = std::dynamic_pointer_cast<LibraryItem>(default_);
  return item ? Path(item->path()) : std::nullopt;
}

bool SettingManager::save() {
  const Path directory = userSettingsDirectory();
  if (!directory || !user_) return false;
  // The default names its file by path, so it changes in the same commit as the files.
  const Path chosen = defaultPath();
  bool isDefaultSaved = false;
  const bool isWritten = user_->writeToDirectory(*directory, [&](StoreCommit& commit) {
    const bool isStaged = saveDefaultSetting(commit, *directory, chosen, isDefaultSaved);
    // The root is named anew at each start, in the user's language.
    const std::string placeholder =
        appendingPathComponent(*directory, SettingGroup::placeHolderFileName());
    if (!wasUnread(placeholder)) commit.remove(placeholder);
    return isStaged;
  });
  if (isWritten) {
    user_->setModified(false);
    if (isDefaultSaved) savedDefault_ = chosen;
  }
  return isDefaultSaved && isWritten;
}

// Another process may have set the default since this one read it: the entry is this one's to
// change only when it has chosen another. Answers whether the commit may go ahead.
bool SettingManager::saveDefaultSetting(StoreCommit& commit, const std::string& directory,
                                        const Path& chosen, bool& isSaved) const {
  const std::string entry = appendingPathComponent(directory, kDefaultEntry);
  isSaved = true;
  if (chosen == savedDefault_) return true;
  const auto found = linkStatus(entry);
  const char* problem = found && found->kind == FileStatus::Kind::Directory
                            ? "a folder stands in its place"
                        : wasUnread(entry) ? "it could not be read when the library was loaded"
                                           : nullptr;
  if (problem) {
    isSaved = false;
    logFormat("-[%@ %@] unable to set default setting: “%@” is left as it is, since %@.",
              classInfo().name(), "save", entry, problem);
    return true;
  }
  if (!chosen) {
    commit.remove(entry);
    return true;
  }
  Error error;
  if (commit.write(entry, *chosen, &error)) return true;
  logFailure("-[%@ %@] unable to set default setting: %@", error, "save");
  isSaved = false;
  return false;
}

SettingManager::Path SettingManager::factorySettingsDirectory() const {
  if (const auto bundle = factoryDirectory_ ? std::nullopt : korvidBundle()) {
    const std::string path = bundle->resourcePath("Settings");
    if (isDirectory(path)) factoryDirectory_ = path;
  }
  return factoryDirectory_;
}

SettingManager::Path SettingManager::userSettingsDirectory() const {
  return supportFolder("Settings");
}

SettingManager::Path SettingManager::shareSettingsDirectory() const {
  return supportFolder("Share Settings");
}

SettingManager::Path SettingManager::supportFolder(std::string_view name,
                                                   const char* operation) const {
  Error error;
  if (!applicationFolder_) applicationFolder_ = applicationFolder(&error);
  if (applicationFolder_) return appendingPathComponent(*applicationFolder_, name);
  logFailure("-[%@ %@] returned an error: %@", error, operation);
  return std::nullopt;
}

void SettingManager::createLinksToFactorySettingsInUserSettingsDirectory() const {
  const Path user = userSettingsDirectory();
  if (Error error; user && !isDirectory(*user) && !createNewFolder(*user, &error)) {
    logFormat("Failed to create settings directory, result: %d, error: %@\n", 0, error);
  }
  const Path factory = factorySettingsDirectory();
  if (!user || !factory) return;
  for (const std::string& name : directoryContents(*factory).value_or(Strings())) {
    const std::string original = appendingPathComponent(*factory, name);
    const std::string link = appendingPathComponent(*user, name);
    if (isLinkable(original) && !linkStatus(link)) writeSymbolicLink(link, original);
  }
}

void SettingManager::removeLinksToFactorySettingsFromUserSettingsDirectory() const {
  const Path user = userSettingsDirectory();
  const Path factory = factorySettingsDirectory();
  if (!user || !factory) return;
  for (const std::string& name : directoryContents(*user).value_or(Strings())) {
    const std::string path = appendingPathComponent(*user, name);
    const auto destination = name.starts_with('.') ? std::nullopt : linkDestination(path);
    if (destination && isLinkable(path) && deletingLastPathComponent(*destination) == factory) {
      removeItem(path);
    }
  }
}

void SettingManager::copyOldMXFPluginSettings() const {
  const Path user = userSettingsDirectory();
  const Path target = user ? supportFolder("MXF Plugin Settings") : std::nullopt;
  // A user without a settings folder has no settings to copy: a first start leaves no trace.
  if (!target || linkStatus(*target) || !isDirectory(*user)) return;
  Error error;
  if (!createNewFolder(*target, &error)) return logFailure("-[%@ %@] returned an error: %@", error);
  copyOldMXFPluginSettingsRekursiv(*user_, *user, *target, 0);
}

void SettingManager::copyOldMXFPluginSettingsRekursiv(const SettingGroup& group,
                                                      const std::string& directory,
                                                      const std::string& destinationFolder,
                                                      int depth) const {
  Error error;
  for (const auto& setting : group.settings()) {
    const std::string name = setting->originalFileName();
    const auto text = readFile(appendingPathComponent(directory, name));
    if (!text || text->find(KROldMXFPluginIdentifier) == text->npos) continue;
    if (!writeFile(appendingPathComponent(destinationFolder, name), *text, &error,
                   {.replaces = false})) {
      logFailure("-[%@ %@] returned an error for copyItemAtPath: %@", error);
    }
  }
  if (depth >= kDeepestMigratedGroup) return;

  for (const auto& subgroup : group.groups()) {
    const std::string name = subgroup->name().value_or("");
    if (!isSinglePathComponent(name)) continue;
    const std::string target = appendingPathComponent(destinationFolder, name);
    if (createNewFolder(target, &error)) {
      copyOldMXFPluginSettingsRekursiv(*subgroup, appendingPathComponent(directory, name), target,
                                       depth + 1);
    } else {
      logFailure("-[%@ %@] returned an error for createDirectoryAtPath: %@", error);
    }
  }
}

}  // namespace tramoui
