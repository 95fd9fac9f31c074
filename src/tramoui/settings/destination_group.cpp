/*
 * Keeps a list of destination templates and, when the group has a folder, the files that hold
 * them. Loading records in storedFiles_ and storedXML_ which template each file holds and with
 * what XML, and these maps steer the later writes. Adding a template, or a change of its observed
 * file name, leads to writeUnderItsName, which stages the new file and the removal of the old ones
 * in one StoreCommit; removing a template deletes what filesOf finds for it. The maps are updated
 * after the commit, as they decide which files a later one may overwrite or remove.
 */
#include <algorithm>

#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/store.h>
#include <tramoui/settings/destination_group.h>
#include <tramoui/settings/storage.h>

namespace tramoui {

using namespace platform;

// The sort is stable, so templates whose names differ only in case keep their order. One without a
// name sorts as an empty string.
void sortByName(DestinationTemplate::List& destinations) {
  const Locale locale = Locale::current();
  std::ranges::stable_sort(destinations, [&](const auto& a, const auto& b) {
    return locale.compareIgnoringCase(a->name().value_or(""), b->name().value_or("")) < 0;
  });
}

// The property names here are the strings that changing() announces and that observers subscribe
// to, so both sides must be changed together.
const Class& DestinationGroup::classInfo() {
  static const Class info = describe<Self, Object>("DestinationGroup")
                                .property("name", &Self::name, &Self::setName)
                                .property("directory", &Self::directory)
                                .property("destinations", &Self::destinations)
                                .property("description", &Self::description);
  return info;
}

// The folder has to be set before the load: without directory_ the load records no files and
// followFileName returns at once, so later renames would not reach the disk.
std::shared_ptr<DestinationGroup> DestinationGroup::initWithDirectory(
    const std::optional<std::string>& directory) {
  auto group = construct<DestinationGroup>();
  if (directory) {
    group->directory_ = expandingTilde(*directory);
    group->loadDestinationsFromDirectory(*group->directory_);
  }
  return group;
}

// Only a count of exactly 1 takes the singular; 0 takes the plural, as 2 does.
std::string DestinationGroup::description() const {
  return localizedFormat(destinations_.size() == 1 ? "Template" : "Templates",
                         destinations_.size());
}

// A folder that cannot be listed counts as an empty one.
void DestinationGroup::loadDestinationsFromDirectory(const std::string& directory) {
  for (const std::string& entry : directoryContents(directory).value_or(Strings())) {
    if (pathExtension(entry) != DestinationTemplate::extension()) continue;
    const std::string path = appendingPathComponent(directory, entry);
    Error error;
    auto destination = DestinationTemplate::initWithXMLFileContents(path, &error);
    // The note makes filesOf and makeRoomFor leave this file alone later. A file that was read but
    // holds no template is skipped without a note.
    if (isReadFailure(error)) noteUnread(path);
    if (!destination) continue;
    // Files of any other folder add members to the list but are not recorded, so no commit of this
    // group removes them. Resolved paths let a link to the group's folder count as that folder.
    if (directory_ && resolvedPath(directory) == resolvedPath(*directory_)) {
      storedFiles_[entry] = destination.get();
      storedXML_[entry] = destination->fileXMLData().value_or("");
    }
    // This has to come before the move below, which empties the pointer.
    followFileName(destination);
    destinations_.push_back(std::move(destination));
  }
  sort();
}

void DestinationGroup::addDestination(const std::shared_ptr<DestinationTemplate>& destination) {
  requireParameter(destination != nullptr, "destination != nil");
  {
    // The index is the size before the insertion: with three members the new one is announced at
    // 3.
    const auto insertion = changing("destinations", ChangeKind::Insertion, {destinations_.size()});
    const auto count = changing("description");
    destinations_.push_back(destination);
  }
  if (!directory_) return;
  // The name is followed even when the file turns out to be taken, so that a later rename to a
  // free name writes the template.
  followFileName(destination);
  // That of another template, whose name makes the same file name, is not the newcomer's to take.
  if (!isAnothersFile(destination->fileName(), destination.get())) writeUnderItsName(*destination);
}

// The member may be a different object from the argument, as equality is enough; from here on the
// member found is used, since the maps are keyed by its address. Null matches nothing.
void DestinationGroup::removeDestination(const std::shared_ptr<DestinationTemplate>& destination) {
  const auto found = std::ranges::find_if(destinations_, [&](const auto& member) {
    return destination && (member == destination || member->isEqual(*destination));
  });
  if (found == destinations_.end()) return;
  // A copy of the pointer, which keeps the member alive beyond its erasure from the list.
  const auto member = *found;
  const auto index = static_cast<size_t>(found - destinations_.begin());

  if (directory_) {
    fileNameObservations_.erase(member.get());
    // The names must be collected while storedFiles_ still gives this member as their holder.
    const Strings files = filesOf(member.get());
    StoreCommit commit(*directory_);
    for (const std::string& name : files) commit.remove(appendingPathComponent(*directory_, name));
    // A file that stays is the next write's to remove.
    const bool isRemoved = commit.commit();
    for (const std::string& name : files) {
      // After a failed commit the name stays with a null holder: it no longer blocks another
      // template, and it is still known as a file that the manager's write may remove or replace.
      isRemoved ? void(storedFiles_.erase(name)) : void(storedFiles_[name] = nullptr);
      storedXML_.erase(name);
    }
  }
  const auto removal = changing("destinations", ChangeKind::Removal, {index});
  const auto count = changing("description");
  destinations_.erase(destinations_.begin() + static_cast<ptrdiff_t>(index));
}

// The callback keeps a raw pointer to the member, which is why removeDestination erases the
// observation. Following the same member again replaces its entry.
void DestinationGroup::followFileName(const std::shared_ptr<DestinationTemplate>& destination) {
  if (!directory_) return;
  const DestinationTemplate* member = destination.get();
  fileNameObservations_[member] = destination->observe(
      "fileName", ObservingOptions::Old | ObservingOptions::New, [this, member](const Change&) {
        // On a clash nothing is written or forgotten: the template stays in its old file, and
        // storedFiles_ still says so.
        if (isAnothersFile(member->fileName(), member)) {
          logFormat("-[%@ %@]: unable to write to path \"%@\". Another template has that file.",
                    member->className(), "writeXMLToFile",
                    appendingPathComponent(*directory_, member->fileName()));
          return;
        }
        writeUnderItsName(*member);
      });
}

// Writes the template as it is under its file name and removes the files that held it before, in
// one commit: the contents follow the name at once, so that no file holds a template under a name
// that another file gives. A link to an old file (the default entry) is pointed at the new one in
// the same commit, so that the default is the template, whatever its name.
void DestinationGroup::writeUnderItsName(const DestinationTemplate& destination) {
  const std::string folder = absolutePath(*directory_);
  const std::string name = destination.fileName();
  const std::string target = appendingPathComponent(folder, name);
  StoreCommit commit(folder);
  Error error;
  Strings sources = filesOf(&destination);
  // Without this, a template that keeps its file name would have that file both removed and
  // written in one commit.
  std::erase(sources, name);
  const std::string entry = appendingPathComponent(folder, linkingEntry_);
  // Whether the entry links to an old file has to be found out before the commit, while that file
  // is still there to resolve to.
  const bool isLinked =
      !linkingEntry_.empty() && isSymbolicLink(entry) &&
      std::ranges::any_of(sources, [&](const std::string& source) {
        return resolvedPath(entry) == resolvedPath(appendingPathComponent(folder, source));
      });
  for (const std::string& source : sources) commit.remove(appendingPathComponent(folder, source));
  // The first failure ends the chain before the commit, and the maps stay as they were, so the
  // next attempt still knows the old files.
  if (!stage(commit, destination, target, true, &error) ||
      (isLinked && !commit.writeSymbolicLink(entry, target, &error)) || !commit.commit(&error)) {
    return logUnwritten(destination, target, error);
  }
  // A template held by file a and renamed so that it belongs in b had a as its only source: a
  // leaves both maps here and b enters them below.
  for (const std::string& source : sources) {
    storedFiles_.erase(source);
    storedXML_.erase(source);
  }
  storedFiles_[name] = &destination;
  storedXML_[name] = destination.fileXMLData().value_or("");
}

// A template that makes no XML is not as stored, even if an empty string was recorded for it,
// because an empty optional differs from any string.
bool DestinationGroup::isAsStored(const DestinationTemplate& destination) const {
  const std::string name = destination.fileName();
  const auto holder = storedFiles_.find(name);
  const auto xml = storedXML_.find(name);
  return holder != storedFiles_.end() && holder->second == &destination &&
         xml != storedXML_.end() && destination.fileXMLData() == xml->second;
}

bool DestinationGroup::isAnothersFile(const std::string& fileName,
                                      const DestinationTemplate* destination) const {
  if (hasDestinationFileNamed(fileName, destination)) return true;
  const auto stored = storedFiles_.find(fileName);
  // A template may still sit in a file that its present name no longer gives, as after a rename
  // that clashed. The holder is looked up by address and not dereferenced, because the map can
  // still name a template that has left the list.
  return stored != storedFiles_.end() && stored->second && stored->second != destination &&
         std::ranges::any_of(destinations_,
                             [&](const auto& member) { return member.get() == stored->second; });
}

// Needs directory_, which callers have checked. Files noted as unread and directories are left
// out, so they are never removed on a template's behalf.
Strings DestinationGroup::filesOf(const DestinationTemplate* destination) const {
  Strings files;
  for (const auto& [name, holder] : storedFiles_) {
    const std::string path = appendingPathComponent(*directory_, name);
    if (holder == destination && !hasDestinationFileNamed(name, destination) && !wasUnread(path) &&
        !isDirectory(path)) {
      files.push_back(name);
    }
  }
  return files;
}

// Nothing reaches the commit unless the template makes XML and the path may be overwritten.
bool DestinationGroup::stage(StoreCommit& commit, const DestinationTemplate& destination,
                             const std::string& path, bool isOwnFolder, Error* error) const {
  const auto xml = destination.fileXMLData();
  if (!xml) {
    return fail(error, Error(kPlatformErrorDomain, PlatformError::NotEncodable,
                             localizedString("NothingToWriteMsg")));
  }
  return makeRoomFor(path, isOwnFolder, error) && commit.write(path, *xml, error);
}

// A file that the group did not read is the user's: one that could not be read at all stays, and
// fails the write; one that was read whole and holds no template is set aside as damaged first.
bool DestinationGroup::makeRoomFor(const std::string& path, bool isOwnFolder, Error* error) const {
  // A file on record, even one with a null holder, is the group's own to replace without a look
  // inside.
  if (isOwnFolder && storedFiles_.contains(lastPathComponent(path))) return true;
  if (!linkStatus(path)) return true;
  Error failure;
  const bool isTemplate = !!DestinationTemplate::initWithXMLFileContents(path, &failure);
  if (isReadFailure(failure)) return fail(error, failure);
  // The file may be readable by now, but its contents never came into the list, so overwriting it
  // would lose them.
  if (wasUnread(path)) {
    return fail(error, Error(kPlatformErrorDomain, PlatformError::General,
                             formatString("“%@” could not be read when the templates were loaded, "
                                          "so it is left as it is.",
                                          path))
                           .with(kFilePathKey, path));
  }
  // A file that holds a valid template may be replaced directly. Otherwise a regular file must be
  // set aside first, and failing to do so fails the write.
  return isTemplate || !isRegularFile(path) || setAsideAsDamaged(path, error);
}

void DestinationGroup::logUnwritten(const DestinationTemplate& destination, const std::string& path,
                                    const Error& error) {
  logFormat("-[%@ %@]: unable to write to path \"%@\". %@", destination.className(),
            "writeXMLToFile", path, error.localizedDescription());
}

// Reorders the list without announcing a change.
void DestinationGroup::sort() {
  sortByName(destinations_);
}

// Compares names exactly, unlike the sort, and gives the first match in list order. A template
// without a name does not match even an empty string.
std::shared_ptr<DestinationTemplate> DestinationGroup::destinationWithName(
    std::string_view name) const {
  const auto found = std::ranges::find_if(
      destinations_, [&](const auto& member) { return member->name() == name; });
  return found == destinations_.end() ? nullptr : *found;
}

// The suffix is always put on the base, not on the last attempt: with "Film" and "Film-1" taken,
// the answer is "Film-2".
std::string DestinationGroup::uniqueDestinationNameWithBase(const std::string& base) const {
  std::string name = base;
  for (int number = 1; hasDestinationNamed(name) ||
                       hasDestinationFileNamed(DestinationTemplate::fileNameForName(name));
       ++number) {
    name = formatString("%@-%d", base, number);
  }
  return name;
}

// Looks at the names that members give, not at what is on disk; isAnothersFile adds the recorded
// files.
bool DestinationGroup::hasDestinationFileNamed(std::string_view fileName,
                                               const DestinationTemplate* besides) const {
  return std::ranges::any_of(destinations_, [&](const auto& member) {
    return member.get() != besides && member->fileName() == fileName;
  });
}

}  // namespace tramoui
