/*
 * Holds the one shared manager of two template groups, the built-in factory ones and the user's,
 * along with the default template. The first call of init or initWithDirectory creates it, and
 * start fills the factory group, reads the user's folder and finds the stored default in either
 * group. From then on an observer falls back to the source template when the default is removed.
 * writeToDirectory stages changed templates, removals and the default entry in one StoreCommit
 * and, for the user group's own folder, then updates that group's record of its files.
 */
#include <algorithm>

#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/store.h>
#include <tramoui/platform/url.h>
#include <tramoui/settings/destination_manager.h>
#include <tramoui/settings/storage.h>

namespace tramoui {

using namespace platform;

namespace {

using Template = std::shared_ptr<DestinationTemplate>;

// This entry is a symbolic link when the default has a file or folder to point at, or else a plain
// file with the default's XML. storedDefault reads both forms.
constexpr char kDefaultEntry[] = ".DefaultTemplate";

// Null when nothing matches; with several matches, the group's order decides.
Template first(const DestinationGroup& group,
               const std::function<bool(const DestinationTemplate&)>& matches) {
  for (const Template& destination : group.destinations()) {
    if (matches(*destination)) return destination;
  }
  return nullptr;
}

// Templates are built and compared with this one spelling, which lets moviesTemplate find its
// folder by comparing strings.
std::string folderURL(const std::string& path) {
  return URL::fileURL(path, true).string();
}

Template factoryTemplate(const std::string& name, const std::string& location) {
  return DestinationTemplate::initWithName(name, location, localizedString("SourceFormat"), false);
}

// The user's folders have their localized names on disk.
Template folderTemplate(const std::string& path, std::string_view fallbackKey) {
  // A folder that is missing, or that resolves to the home folder, takes the localized fallback
  // name, as its last path component would not describe it. The template points at the path either
  // way.
  const bool hasName = isDirectory(path) && resolvedPath(path) != resolvedPath(homeDirectory());
  return factoryTemplate(hasName ? lastPathComponent(path) : localizedString(fallbackKey),
                         folderURL(path));
}

// The pointer is allocated once and never freed, so it outlives the static objects destroyed at
// exit. Returning a reference lets initWithDirectory fill it.
std::shared_ptr<DestinationMgr>& theManager() {
  static auto& manager = *new std::shared_ptr<DestinationMgr>;
  return manager;
}

}  // namespace

// allDestinations is computed on each call and has no setter to announce it, so its observers
// depend on the two lists named in affectedBy.
const Class& DestinationMgr::classInfo() {
  static const Class info =
      describe<Self, Object>("DestinationMgr")
          .property("factoryDestinations", &Self::factoryDestinations)
          .property("userDestinations", &Self::userDestinations)
          .property("allDestinations", &Self::allDestinations)
          .property("sourceTemplate", &Self::sourceTemplate)
          .property("moviesTemplate", &Self::moviesTemplate)
          .property("defaultTemplate", &Self::defaultTemplate, &Self::setDefaultTemplate)
          .property("defaultWatchFolderTemplate", &Self::defaultWatchFolderTemplate,
                    &Self::setDefaultWatchFolderTemplate)
          .affectedBy("allDestinations",
                      {"factoryDestinations.destinations", "userDestinations.destinations"});
  return info;
}

std::shared_ptr<DestinationMgr> DestinationMgr::init() {
  return theManager() ? theManager() : initWithDirectory(defaultDirectory());
}

// The directory counts only for the call that creates the manager; later calls return the existing
// one and ignore it.
std::shared_ptr<DestinationMgr> DestinationMgr::initWithDirectory(
    const std::optional<std::string>& directory) {
  if (!theManager()) {
    // The pointer is set before start runs, so a call of init from within start gets this object
    // and does not construct a second one.
    theManager() = construct<DestinationMgr>();
    theManager()->start(directory);
  }
  return theManager();
}

// A folder once found is kept for later calls. A failure is logged and not kept, so the next call
// tries again.
std::optional<std::string> DestinationMgr::defaultDirectory() {
  static auto& directory = *new std::optional<std::string>;
  Error error;
  if (!directory) directory = applicationFolder(&error);
  if (!directory) {
    logFormat("+[%@ %@] returned an error: %@", classInfo().name(), "defaultDirectory", error);
  }
  return directory;
}

// The order matters: storedDefault searches the factory group and then the user's, so both must
// exist before the default is looked up.
void DestinationMgr::start(const std::optional<std::string>& directory) {
  factory_ = DestinationGroup::init();
  factory_->setName(localizedString("FactoryDestinations"));
  factory_->addDestination(factoryTemplate(localizedString("Source"), SourceTemplateParentURL));
  factory_->addDestination(folderTemplate(desktopDirectory(), "Desktop"));
  factory_->addDestination(folderTemplate(moviesDirectory(), "Movies"));
  factory_->sort();

  // The templates and the default entry are read together under the store's lock, so that they
  // are the store before or after another process's commit, never a mix.
  Template stored;
  const auto read = [&] {
    // storedDefault searches user_, so the group is assigned first. Its directory() already has
    // the tilde expanded.
    user_ = DestinationGroup::initWithDirectory(directory);
    stored = directory ? storedDefault(*user_->directory()) : nullptr;
  };
  if (Error error; !StoreCommit::read(directory ? expandingTilde(*directory) : "",
                                      StoreCommit::Scope::Folder, read, &error)) {
    logFormat("-[%@ %@] unable to load the templates: %@", className(), "initWithDirectory", error);
    // After a failed read the user group is empty and has no folder, so adding to it writes no
    // files.
    user_ = DestinationGroup::initWithDirectory(std::nullopt);
  }
  user_->setName(localizedString("UserDestinations"));
  user_->linkingEntry_ = kDefaultEntry;
  // Assigned directly and not through setDefaultTemplate: a default that was merely loaded must
  // not count as chosen, or the next write would replace the stored entry.
  default_ = stored ? stored : sourceTemplate();

  userObservation_ =
      user_->observe("destinations", ObservingOptions::Old, [this](const Change& change) {
        if (change.kind != ChangeKind::Removal && change.kind != ChangeKind::Replacement) return;
        const Template current = defaultTemplate();
        // Dereferences the current default, so the null check below has to come before any_of
        // calls it.
        const auto isDefault = [&](const Template& gone) {
          return gone == current || gone->isEqual(*current);
        };
        if (current &&
            std::ranges::any_of(change.oldValue.as<DestinationTemplate::List>(), isDefault)) {
          // Going through the setter marks the fallback as a choice, so the next write replaces
          // the entry that stood for the removed template.
          setDefaultTemplate(sourceTemplate());
        }
      });
}

Template DestinationMgr::storedDefault(const std::string& directory) const {
  const std::string entry = appendingPathComponent(directory, kDefaultEntry);
  // A plain file holds a copy of a factory template, so it is matched by content and among those
  // only. Null makes start fall back to the source template.
  if (!isSymbolicLink(entry)) {
    Error error;
    const Template stored = DestinationTemplate::initWithXMLFileContents(entry, &error);
    // The note keeps writeToDirectory from replacing an entry whose contents are unknown.
    if (isReadFailure(error)) noteUnread(entry);
    if (!stored) return nullptr;
    return first(*factory_,
                 [&](const auto& factory) { return factory.isEqualToDestination(*stored); });
  }

  // A link leads either to the folder of a factory template or to the file of a user's template.
  // Both sides are resolved, so that other links in the paths do not hide a match.
  const std::string target = resolvedPath(entry);
  Template folder = first(*factory_, [&](const auto& factory) {
    return factory.isFileURL() && resolvedPath(URL::parse(*factory.parentURL())->path()) == target;
  });
  if (folder) return folder;
  return first(*user_, [&](const auto& user) {
    return resolvedPath(appendingPathComponent(directory, user.fileName())) == target;
  });
}

// Factory templates go in first and the sort is stable, so they come before the user's templates
// of the same name. writeToDirectory also depends on this order when two templates want one file.
DestinationTemplate::List DestinationMgr::allDestinations() const {
  DestinationTemplate::List all = factory_->destinations();
  all.insert(all.end(), user_->destinations().begin(), user_->destinations().end());
  sortByName(all);
  return all;
}

Template DestinationMgr::sourceTemplate() const {
  return first(*factory_, &DestinationTemplate::isSourceTemplate);
}

Template DestinationMgr::moviesTemplate() const {
  const std::string movies = folderURL(moviesDirectory());
  return first(*factory_, [&](const auto& factory) { return factory.parentURL() == movies; });
}

// The flag is set even if the same template is chosen again, and stays set until a write to the
// own folder succeeds in full.
void DestinationMgr::setDefaultTemplate(const Template& destination) {
  isDefaultChosen_ = true;
  assign("defaultTemplate", default_, destination);
}

// Does not touch isDefaultChosen_: writeToDirectory stores nothing about this template.
void DestinationMgr::setDefaultWatchFolderTemplate(Template destination) {
  assign("defaultWatchFolderTemplate", watchFolder_, std::move(destination));
}

// Answers false when there is no default folder to write to.
bool DestinationMgr::writeTemplates() {
  const auto directory = defaultDirectory();
  return directory && writeToDirectory(*directory);
}

// The templates, the removal of the files of those that are gone and the default entry make one
// commit, so that a kill or a failure leaves the old folder or the new one. The default entry
// links to the file that the default template has after the commit.
bool DestinationMgr::writeToDirectory(const std::string& directory) {
  const std::string folder = absolutePath(expandingTilde(directory));
  // In the group's own folder unchanged files are skipped and stale ones removed. Any other folder
  // gets every editable template that has a file name to itself, loses no template files, and
  // leaves the group's records untouched.
  const bool isOwnFolder =
      user_->directory() && resolvedPath(*user_->directory()) == resolvedPath(folder);
  StoreCommit commit(folder);

  const Template chosen = defaultTemplate();
  std::optional<std::string> linkTarget;
  std::map<std::string, const DestinationTemplate*> written;
  std::map<std::string, std::string> staged;
  bool isWritten = true;
  for (const Template& destination : allDestinations()) {
    if (!destination->isEditable()) continue;
    const std::string name = destination->fileName();
    const std::string path = appendingPathComponent(folder, name);
    // Of two templates with the same file name the first in order keeps it. The second is logged
    // and skipped; the rest are still committed, but the answer is then false.
    if (!written.emplace(name, destination.get()).second) {
      logFormat("-[%@ %@]: unable to write to path \"%@\". Another template has that file.",
                destination->className(), "writeXMLToFile", path);
      isWritten = false;
      continue;
    }
    // Set before the test for unchanged templates, so that a default whose file needs no rewriting
    // still gets its link.
    if (destination == chosen) linkTarget = path;
    // What this process has not changed since it read or wrote it is another's to change.
    if (isOwnFolder && user_->isAsStored(*destination)) continue;
    // Returning here leaves the commit unmade, so what was staged before this template is not
    // written either.
    if (Error error; !user_->stage(commit, *destination, path, isOwnFolder, &error)) {
      DestinationGroup::logUnwritten(*destination, path, error);
      return false;
    }
    staged[name] = destination->fileXMLData().value_or("");
  }
  // With a and b on record and templates now named for b and c, only a is removed. For another
  // folder the loop runs over an empty map.
  for (const auto& [name, holder] : isOwnFolder ? user_->storedFiles_ : decltype(written)()) {
    const std::string path = appendingPathComponent(folder, name);
    if (!written.contains(name) && !wasUnread(path)) commit.remove(path);
  }

  // Another process may have chosen the default since this one read it: the entry in the own
  // folder is this one's to change only when it has chosen one, and never when it was unread.
  const std::string entry = appendingPathComponent(folder, kDefaultEntry);
  Error error;
  bool isEntryStaged = true;
  if (isOwnFolder && (!isDefaultChosen_ || wasUnread(entry))) {
    // A choice that could not be stored makes the answer false, which also keeps isDefaultChosen_
    // set for a later write.
    if (isDefaultChosen_) {
      logFormat(
          "-[%@ %@] left \"%@\" as it is: it could not be read when the templates were "
          "loaded",
          className(), "writeToDirectory", entry);
      isWritten = false;
    }
  } else if (linkTarget) {
    // An editable default is linked to its file. A default that is not editable was skipped above
    // and has no file, so its XML goes into the entry itself.
    isEntryStaged = commit.writeSymbolicLink(entry, *linkTarget, &error);
  } else if (chosen) {
    isEntryStaged = commit.write(entry, chosen->fileXMLData().value_or(""), &error);
  } else if (isSymbolicLink(entry) || isRegularFile(entry)) {
    commit.remove(entry);
  }
  // If the entry could not be staged, the commit is not attempted, and the templates stay
  // unwritten along with it.
  if (isEntryStaged && commit.commit(&error)) {
    if (isOwnFolder) {
      // First the XML of files that are gone is dropped. The merge then adds the unchanged files
      // to the newly staged ones; as it does not replace existing keys, new XML wins over old.
      std::erase_if(user_->storedXML_,
                    [&](const auto& stored) { return !written.contains(stored.first); });
      staged.merge(user_->storedXML_);
      user_->storedXML_ = std::move(staged);
      user_->storedFiles_ = std::move(written);
    }
    if (isOwnFolder && isWritten) isDefaultChosen_ = false;
    return isWritten;
  }
  logFormat(linkTarget ? "An error occurred while attempting to save the default user destination "
                         "template: %@ %@"
                       : "An error occurred while attempting to remove the previous default "
                         "destination template: %@ %@",
            error.localizedDescription(), error[kRecoverySuggestionKey].as<std::string>());
  return false;
}

}  // namespace tramoui
