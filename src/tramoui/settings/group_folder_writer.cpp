#include <algorithm>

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

// Little-endian, with a byte-order mark.
std::string toUTF16(std::string_view text) {
  std::string bytes;
  const auto add = [&](char32_t unit) {
    bytes += {static_cast<char>(unit), static_cast<char>(unit >> 8)};
  };
  add(0xFEFF);
  for (const char32_t character : codePoints(text)) {
    if (character >= 0x10000) add(0xD800 + ((character - 0x10000) >> 10));
    add(character >= 0x10000 ? 0xDC00 + (character & 0x3FF) : character);
  }
  return bytes;
}

template <class... Arguments>
bool failWith(std::string_view format, const Arguments&... arguments) {
  logFormat(format, SettingGroup::classInfo().name(), "writeToDirectory", arguments...);
  return false;
}

bool failName(const LibraryItem& item, const std::string& folder) {
  return failWith("-[%@ %@] couldn't write \"%@\": it has no file name of its own in \"%@\"",
                  item.name().value_or(""), folder);
}

}  // namespace

/// One save of a tree, staged into one commit: what is stale in one folder may be the only copy of
/// what has moved to another, so nothing changes on disk before all of it is written. The items
/// learn where they are stored only once the commit is made.
class GroupFolderWriter {
 public:
  GroupFolderWriter(StoreCommit& commit, bool sparesUnavailableSettings)
      : commit_(commit), sparesUnavailableSettings_(sparesUnavailableSettings) {}

  /// Whether every file could be staged; otherwise nothing may be committed.
  bool isStaged() const { return isStaged_; }

  void finish() const {
    for (const auto& step : afterCommit_) step();
  }

  bool writeGroup(SettingGroup& group, const std::string& folder) {
    // As for a group whose removal was saved and then undone.
    if (!isDirectory(folder)) group.setModified(true);
    folders_.push_back(folder);
    keep(folder);
    removeStaleTemporaries(folder);
    // A save killed before it gave a new folder its placeholder left a folder that is no group.
    for (const std::string& name : directoryContents(folder).value_or(Strings())) {
      const std::string entry = appendingPathComponent(folder, name);
      if (!isSymbolicLink(entry) && isDirectory(entry)) removeStaleTemporaries(entry);
    }

    bool isWritten = writeOwnFiles(group, folder);
    isWritten &= writeSettings(group, folder);
    isWritten &= writeSubgroups(group, folder);
    if (isWritten) afterCommit_.push_back([&group, folder] { group.setStoredAt(folder); });
    return isWritten;
  }

  void removeStaleEntries() const {
    for (const std::string& folder : folders_) {
      SettingGroup::Names names = SettingGroup::settingNamesAtPath(folder);
      names.merge(SettingGroup::groupNamesAtPath(folder));
      for (const std::string& name : names) {
        removeUnlessSpared(appendingPathComponent(folder, name));
      }
    }
  }

 private:
  // Whether a group's own file may be replaced: not when it could not be read at load.
  static bool isWritable(const std::string& path, bool hasChanged) {
    if (!wasUnread(path)) return true;
    if (hasChanged) {
      failWith("-[%@ %@] left \"%@\" as it is: it could not be read when the library was loaded",
               path);
    }
    return false;
  }

  // A file that could not be staged fails the whole save.
  bool stage(const std::string& path, const std::optional<std::string>& bytes, Error* error) {
    if (!bytes) return fail(error, malformedData(localizedString("NothingToWriteMsg")));
    isStaged_ &= commit_.write(path, *bytes, error);
    return isStaged_;
  }

  bool writeOwnFiles(SettingGroup& group, const std::string& folder) {
    const bool hasChanged = group.isModified() || !group.isStoredAt(folder);
    bool isWritten = true;
    Error error;

    // A file that could not be read at load stays as it is, whatever the group says now.
    const std::string placeholder =
        appendingPathComponent(folder, SettingGroup::placeHolderFileName());
    if ((hasChanged || !fileExists(placeholder)) && isWritable(placeholder, hasChanged) &&
        !stage(placeholder, toUTF16(group.name().value_or("")), &error)) {
      isWritten =
          failWith("-[%@ %@] couldn't write setting group placeholder due to error: %@", error);
    }

    // A damaged file gives way only to a new description.
    const std::string metadata = appendingPathComponent(folder, kMetadataFile);
    if ((!fileExists(metadata) || (hasChanged && (group.description_ || readMetadata(folder)))) &&
        isWritable(metadata, hasChanged)) {
      Dictionary entries;
      if (group.description_) entries[kDescriptionEntry] = *group.description_;
      if (!stage(metadata, serializePropertyList(entries), &error)) {
        isWritten =
            failWith("-[%@ %@] couldn't write setting group metadata due to error: %@", error);
      }
    }

    if (!writeJobAction(group, folder, hasChanged, &error)) {
      isWritten =
          failWith("-[%@ %@] couldn't write setting group job action due to error: %@", error);
    }
    return isWritten;
  }

  bool writeJobAction(SettingGroup& group, const std::string& folder, bool hasChanged,
                      Error* error) {
    const std::string path = appendingPathComponent(folder, kJobActionFile);
    const auto action = group.jobAction();
    if (!isWritable(path, hasChanged)) return true;
    if (!action) {
      // Only an action that the reader would have taken can be one that the user has cleared, and
      // only one that another process has not written since.
      if (hasChanged && SettingGroup::isAvailable(readJobAction(folder)) && isAsSeen(path)) {
        commit_.remove(path);
      }
      return true;
    }
    if (!hasChanged && !fileExists(path)) return true;
    action->stripIdentity();
    return stage(path, action->xmlData(), error);
  }

  // What another process removed is not brought back unless this one has changed it since.
  bool writeSettings(SettingGroup& group, const std::string& folder) {
    // Those that already have their file come first, so that no newcomer can take it.
    std::map<std::string, const Setting*> owners;
    Setting::List pending;
    for (const auto& setting : group.settings()) {
      const std::string name =
          setting->isModified() ? setting->fileName() : setting->originalFileName();
      const std::string path = appendingPathComponent(folder, name);
      const bool isThere = setting->isStoredAt(path) && isRegularFile(path) &&
                           owners.emplace(name, setting.get()).second;
      if (isThere && !setting->isModified()) {
        keep(path);
      } else if (!setting->isModified() && setting->isStoredAt(path) && isGoneSinceSeen(path)) {
        continue;
      } else {
        pending.push_back(setting);
      }
    }

    bool isWritten = true;
    for (const auto& setting : pending) {
      const auto name = chooseFileName(*setting, folder, owners);
      if (name) owners.emplace(*name, setting.get());
      isWritten &= name ? writeSetting(*setting, folder, *name) : failName(*setting, folder);
    }
    return isWritten;
  }

  // The setting's own; with a number when a file that must stay has that name. Nothing when a
  // sibling would be written under the same.
  std::optional<std::string> chooseFileName(
      const Setting& setting, const std::string& folder,
      const std::map<std::string, const Setting*>& owners) const {
    const std::string wanted = setting.fileName();
    std::string name = wanted;
    for (int number = 1;; ++number) {
      const std::string path = appendingPathComponent(folder, name);
      if (const auto owner = owners.find(name); owner != owners.end()) {
        if (owner->second == &setting) return name;
        if (owner->second->fileName() == wanted) return std::nullopt;
      } else if (!isRegularFile(path) || setting.isStoredAt(path) || !isLeftOut(path)) {
        return name;
      }
      name = formatString("%@-%d.%@", deletingPathExtension(wanted), number, Setting::extension3());
    }
  }

  // Another preset's file, as when two swap their names, is replaced only with the commit, which
  // gives that preset its new file in the same step.
  bool writeSetting(Setting& setting, const std::string& folder, const std::string& name) {
    const std::string path = appendingPathComponent(folder, name);
    Error error;
    if (!stage(path, setting.tidyXMLData(), &error)) {
      logFormat("-[%@ %@]: unable to write to path \"%@\". %@", setting.className(),
                "writeToFileTidy", path, error.localizedDescription());
      return false;
    }
    afterCommit_.push_back([&setting, name, path] {
      setting.setStoredAt(path);
      setting.setModified(false);
      setting.setOriginalFileName(name);
    });
    keep(path);
    return true;
  }

  bool writeSubgroups(SettingGroup& group, const std::string& folder) {
    const auto folderOf = [&](const SettingGroup& child) {
      return appendingPathComponent(folder, child.originalFileName());
    };
    SettingGroup::List children = group.groups();
    std::stable_partition(children.begin(), children.end(),
                          [&](const auto& child) { return child->isStoredAt(folderOf(*child)); });

    bool isWritten = true;
    SettingGroup::Names taken;
    for (const auto& child : children) {
      const std::string path = folderOf(*child);
      if (!child->isModified() && child->isStoredAt(path) && isGoneSinceSeen(path)) continue;
      const bool isFree = isSinglePathComponent(child->originalFileName()) &&
                          taken.insert(child->originalFileName()).second &&
                          (child->isStoredAt(path) || !(isHidden(path) || isSymbolicLink(path)));
      if (isFree ? writeGroup(*child, path) : failName(*child, folder)) {
        afterCommit_.push_back([child] { child->setModified(false); });
      } else {
        isWritten = false;
      }
    }
    return isWritten;
  }

  void keep(const std::string& path) {
    kept_.insert(entryPath(path));
    if (isSymbolicLink(path)) kept_.insert(resolvedPath(path));
  }

  // Whether the reader does not take this setting file, so that the user cannot have removed it.
  bool isLeftOut(const std::string& path) const {
    if (wasUnread(path)) return true;
    const auto setting = Setting::initWithContentsOfFile(path);
    return !setting || (sparesUnavailableSettings_ && isOmitted(*setting));
  }

  // What this process never saw, or what another has replaced since, is that one's.
  bool isSpared(const std::string& path) const {
    if (kept_.contains(entryPath(path)) || wasUnread(path) || !isAsSeen(path)) return true;
    if (isDirectory(path)) return isHidden(path) || !directoryContents(path);
    if (lastPathComponent(path) == kJobActionFile) {
      return !SettingGroup::isAvailable(readJobAction(deletingLastPathComponent(path)));
    }
    return IsValidSettingFile(path) && isLeftOut(path);
  }

  static Strings entriesIn(const std::string& path) {
    Strings entries =
        isSymbolicLink(path) ? Strings() : directoryContents(path).value_or(Strings());
    for (std::string& entry : entries) entry = appendingPathComponent(path, entry);
    return entries;
  }

  // A folder stays for the sake of what is spared in it; without its placeholder it is no group.
  void removeUnlessSpared(const std::string& path) const {
    if (isSpared(path)) return;
    if (!isDirectory(path) || isSymbolicLink(path)) return commit_.remove(path);
    for (const std::string& entry : entriesIn(path)) removeUnlessSpared(entry);
    commit_.removeFolderIfEmpty(path);
  }

  StoreCommit& commit_;
  bool sparesUnavailableSettings_;
  bool isStaged_ = true;
  std::vector<std::function<void()>> afterCommit_;
  Strings folders_;
  std::set<std::string> kept_;
};

bool SettingGroup::writeToDirectory(const std::string& path,
                                    const std::function<bool(StoreCommit&)>& alongside) {
  if (path.empty()) return false;
  StoreCommit commit(path);
  GroupFolderWriter writer(commit, omitsUnavailableSettings_);
  const bool isWritten = writer.writeGroup(*this, path);
  if (!writer.isStaged()) return false;
  if (isWritten) writer.removeStaleEntries();
  if (alongside && !alongside(commit)) return false;
  if (Error error; !commit.commit(&error)) {
    return failWith("-[%@ %@] couldn't commit the library due to error: %@", error);
  }
  writer.finish();
  return isWritten;
}

}  // namespace tramoui
