/*
 * Builds a tree of setting groups from a tree of folders, and defines the folder checks that the
 * writer shares. Control goes round in a circle: readGroup fills a group from the folder's own
 * files, readChildren lists the entries, and readSubgroup brings a subfolder back to readGroup.
 * Outcomes of reading go to noteRead on the way, because a later save consults that record before
 * it replaces or removes a path.
 */
#include <algorithm>

#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/job_actions/job_action.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/platform/store.h>
#include <tramoui/settings/group_folder.h>
#include <tramoui/settings/storage.h>

namespace tramoui {

using namespace platform;

using namespace group_folder;

namespace {

constexpr std::string_view kKeyPrefix = "%-key-%";

constexpr std::string_view kHiddenKeys[] = {
    "%-key-%YouTubeDestination", "%-key-%VimeoDestination",  "%-key-%FacebookDestination",
    "%-key-%DVDDestination",     "%-key-%BluRayDestination",
};

struct RenamedKey {
  std::string_view stored;
  std::string_view current;
  std::string_view currentInChina;
};

// The name's new keys do lack the second percent sign: that is how the string tables have them.
constexpr RenamedKey kRenamedName{"%-key-%SonvexDestination", "%-key-QuvexAppDestination",
                                  "%-key-QuvexAppDestinationCN"};
constexpr RenamedKey kRenamedDescription{"%-key-%SonvexDestinationDesc",
                                         "%-key-%QuvexAppDestinationDesc",
                                         "%-key-%QuvexAppDestinationDescCN"};

// Text without the key prefix is shown as it stands, so "My Presets" stays "My Presets". A key is
// looked up in the string tables; one equal to renamed.stored is first swapped for its current
// key, which depends on the country code.
std::string displayText(std::string_view stored, const RenamedKey& renamed) {
  if (!stored.starts_with(kKeyPrefix)) return std::string(stored);
  if (stored != renamed.stored) return localizedString(stored);
  const bool isInChina = equalsIgnoringASCIICase(Locale::current().countryCode, "cn");
  return localizedString(isInChina ? renamed.currentInChina : renamed.current);
}

std::optional<std::string> readPlaceholder(const std::string& folder, Error* error = nullptr) {
  return readTextFile(appendingPathComponent(folder, SettingGroup::placeHolderFileName()), error);
}

// What could not be read is no save's to replace or remove; what was read is this process's to
// remove once its model no longer holds it.
void noteRead(const std::string& path, const Error& error) {
  isReadFailure(error) ? noteUnread(path) : noteSeen(path);
}

// A group with no readable placeholder, or whose placeholder says just "placeholder", takes its
// name from the folder.
std::string nameOf(const std::string& folder) {
  Error error;
  const auto text = readPlaceholder(folder, &error);
  noteRead(appendingPathComponent(folder, SettingGroup::placeHolderFileName()), error);
  if (!text || text == "placeholder") return dulvar::FileSupport::displayNameForPath(folder);
  return displayText(*text, kRenamedName);
}

// The test gets the full path, but the result holds bare names. A folder that can't be listed
// gives an empty set.
template <class Test>
SettingGroup::Names entriesOf(const std::string& folder, const Test& passes) {
  SettingGroup::Names names;
  for (const std::string& name : directoryContents(folder).value_or(Strings())) {
    if (passes(appendingPathComponent(folder, name))) names.insert(name);
  }
  return names;
}

}  // namespace

bool group_folder::hasPlaceholder(const std::string& folder) {
  return isRegularFile(appendingPathComponent(folder, SettingGroup::placeHolderFileName()));
}

// Compares the raw stored key, before any translation, so the answer is the same in every
// language. An unreadable placeholder counts as empty text and hides nothing.
bool group_folder::isHidden(const std::string& folder) {
  return std::ranges::count(kHiddenKeys, readPlaceholder(folder).value_or("")) > 0;
}

std::optional<Dictionary> group_folder::readMetadata(const std::string& folder, Error* error) {
  return Value(readPropertyList(appendingPathComponent(folder, kMetadataFile), error))
      .as<std::optional<Dictionary>>();
}

std::shared_ptr<JobAction> group_folder::readJobAction(const std::string& folder, Error* error) {
  const auto xml = readTextFile(appendingPathComponent(folder, kJobActionFile), error);
  auto action = xml ? JobAction::jobActionWithXML(*xml) : nullptr;
  // Text that was read but makes no action needs its own error here, as readTextFile reported
  // none.
  if (xml && !action) fail(error, malformedData(localizedString("GroupJobActionDamagedMsg")));
  return action;
}

// The character after the prefix must be a slash: "/a/b/c" is within "/a/b", but "/a/bc" is not.
// The root needs its own case because its slash is already part of the prefix.
bool group_folder::isWithin(std::string_view path, std::string_view folder) {
  return path.starts_with(folder) &&
         (path.size() == folder.size() || folder == "/" || path[folder.size()] == '/');
}

// Serves one load: the open folders and followed links are shared by the whole recursion.
class GroupFolderReader {
 public:
  explicit GroupFolderReader(bool omitsUnavailableSettings)
      : omitsUnavailableSettings_(omitsUnavailableSettings) {}

  std::shared_ptr<SettingGroup> readGroup(const std::string& folder) {
    auto group = SettingGroup::initWithName(nameOf(folder));
    group->hide_ = isHidden(folder);
    group->omitsUnavailableSettings_ = omitsUnavailableSettings_;
    Error failure;
    const Value description =
        lookUp(readMetadata(folder, &failure).value_or(Dictionary()), kDescriptionEntry);
    noteRead(appendingPathComponent(folder, kMetadataFile), failure);
    if (description.string()) {
      group->description_ = displayText(*description.string(), kRenamedDescription);
    }

    group->addChildren(readChildren(folder));
    group->sort();
    // Tested first, so that a group without a job action logs no error.
    if (isRegularFile(appendingPathComponent(folder, kJobActionFile))) {
      Error error;
      group->setJobAction(readJobAction(folder, &error));
      noteRead(appendingPathComponent(folder, kJobActionFile), error);
      if (error) {
        logFormat("-[%@ %@] couldn't read setting group job action due to error: %@",
                  group->className(), "initWithContentsOfDirectory", error);
      }
    }
    group->originalFileName_ = lastPathComponent(folder);
    // Together with the cleared flag below, this makes the writer see the group as unchanged in
    // this folder.
    group->setStoredAt(folder);
    group->isModified_ = false;
    return group;
  }

 private:
  // openFolders_ is a stack of resolved paths from the top folder to this one; mayFollow checks
  // links against it, so the push must precede the loop.
  SettingGroup::Children readChildren(const std::string& folder) {
    openFolders_.push_back(resolvedPath(folder));
    SettingGroup::Children children;
    Error error;
    const auto names = directoryContents(folder, &error);
    noteRead(folder, error);
    for (const std::string& name : names.value_or(Strings())) {
      const std::string path = appendingPathComponent(folder, name);
      if (ObjectRef child = isDirectory(path) ? readSubgroup(path) : readSetting(path)) {
        children.push_back(std::move(child));
      }
    }
    openFolders_.pop_back();
    return children;
  }

  // Without a placeholder, a folder is a group only if a setting was read into it. The top folder
  // skips these checks: if hidden, it is still returned, with hide_ set.
  ObjectRef readSubgroup(const std::string& folder) {
    if (isHidden(folder) || (isSymbolicLink(folder) && !mayFollow(folder))) return nullptr;
    auto group = readGroup(folder);
    return hasPlaceholder(folder) || !group->allSettings().empty() ? group : nullptr;
  }

  // A file that could not be read may be sound: no save in this process may take it for one that
  // the user removed.
  ObjectRef readSetting(const std::string& path) const {
    if (!IsValidSettingFile(path)) return nullptr;
    Error error;
    auto setting = Setting::initWithContentsOfFile(path, &error);
    // Noted even if the setting is then omitted; the writer applies isOmitted again to spare such
    // a file.
    noteRead(path, error);
    return setting && !(omitsUnavailableSettings_ && isOmitted(*setting)) ? setting : nullptr;
  }

  // Never back up, and through each link once, so that no web of links keeps the reader for ever.
  bool mayFollow(const std::string& link) {
    const std::string target = resolvedPath(link);
    // With "/lib" and "/lib/a" open, a link to "/lib" is refused, since it would lead back up.
    const auto isBelow = [&](const std::string& open) { return isWithin(open, target); };
    return std::ranges::none_of(openFolders_, isBelow) &&
           followedLinks_.insert(entryPath(link)).second;
  }

  bool omitsUnavailableSettings_;
  Strings openFolders_;
  std::set<std::string> followedLinks_;
};

std::shared_ptr<SettingGroup> SettingGroup::initWithContentsOfDirectory(
    const std::string& path, bool loadUnavailableSettings) {
  // An empty path gives an unnamed group without touching the disk.
  if (path.empty()) return initWithName("");
  return GroupFolderReader(!loadUnavailableSettings).readGroup(path);
}

SettingGroup::Names SettingGroup::settingNamesAtPath(const std::string& path) {
  return entriesOf(path, [](const std::string& entry) {
    return IsValidSettingFile(entry) && isRegularFile(entry);
  });
}

// Narrower than the reader, which also accepts a folder that has settings but no placeholder.
SettingGroup::Names SettingGroup::groupNamesAtPath(const std::string& path) {
  return entriesOf(path, hasPlaceholder);
}

}  // namespace tramoui
