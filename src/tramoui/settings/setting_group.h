#pragma once

#include <functional>

#include <tramoui/settings/setting.h>

namespace tramoui {
namespace platform {
class StoreCommit;
}

class JobAction;

inline constexpr char KRPasteboardTypeSettingGroup[] = "com.velnor.Korvid.settingGroup";

/// A named folder of settings and further groups. With a job action, hosts show it as a
/// destination. docs/settings.md describes its form on disk.
class SettingGroup : public Object,
                     public LibraryItem,
                     public Coding,
                     public PasteboardWriting,
                     public Scriptable {
  TRAMO_OBJECT(SettingGroup)

 public:
  using List = std::vector<std::shared_ptr<SettingGroup>>;
  /// Each a `Setting` or a `SettingGroup`.
  using Children = std::vector<ObjectRef>;
  using Names = std::set<std::string>;
  using Text = std::optional<std::string>;

  static std::shared_ptr<Self> init() {
    return initWithName(platform::localizedString("Untitled"));
  }
  static std::shared_ptr<Self> initWithName(const Text& name);
  static std::shared_ptr<Self> classGroupWithName(const Text& name) { return initWithName(name); }
  /// Empty for a folder that does not exist. What cannot be read is left out.
  static std::shared_ptr<Self> initWithContentsOfDirectory(const std::string& path,
                                                           bool loadUnavailableSettings = true);

  /// With copies of all that it holds, and without a container.
  std::shared_ptr<Self> copy() const;

  Text name() const override { return name_; }
  void setName(const Text& name);
  bool validateName(Text& name, Error* error = nullptr) const;
  /// Puts factory groups, and then destinations, first.
  std::string sortName() const;
  std::string description() const override { return description_.value_or(""); }
  void setDescription(const Text& description);

  std::shared_ptr<JobAction> jobAction() const { return jobAction_; }
  /// An action that is not available on this computer counts as none.
  void setJobAction(std::shared_ptr<JobAction> action);

  bool isModified() const { return isModified_; }
  void setModified(bool isModified) { assign("isModified", isModified_, isModified); }
  bool isEditable() const { return isEditable_; }
  void setEditable(bool isEditable) { setEditable(isEditable, false); }
  void setEditable(bool isEditable, bool applyToEnclosedItems);
  /// A hidden group is left out when its parent's folder is read.
  bool hide() const { return hide_; }
  void setHide(bool hide) { assign("hide", hide_, hide); }
  bool encoderTypeVisible() const override { return true; }

  ObjectRef container() const override { return container_.lock(); }
  void setContainer(const ObjectRef& container) override;

  // The children. Inserting one takes it out of its previous group; replacing does not. A group
  // that holds this one, or is this one, cannot become its child.

  const Children& children() const;
  Children visibleChildren() const;
  Setting::List settings() const;
  List groups() const;
  /// This group's, and then those of each group in it.
  Setting::List allSettings() const;

  void addChild(const ObjectRef& child) { insertObject(child, children_.size()); }
  void addChildren(const Children& children);
  void removeChild(const ObjectRef& child);
  void insertObject(const ObjectRef& child, size_t index) { insertChildren({child}, {index}); }
  void insertChildren(const Children& children, const IndexSet& indexes);
  void removeObjectFromChildrenAtIndex(size_t index) { removeChildrenAtIndexes({index}); }
  void removeChildrenAtIndexes(const IndexSet& indexes);
  void replaceObjectInChildrenAtIndex(size_t index, const ObjectRef& child) {
    replaceChildrenAtIndexes({index}, {child});
  }
  void replaceChildrenAtIndexes(const IndexSet& indexes, const Children& children);

  /// By name, ignoring case. The new order is not announced.
  void sort();
  void deepSort();

  // Searching.

  std::shared_ptr<Setting> settingWithName(std::string_view name) const;
  std::shared_ptr<SettingGroup> groupWithName(std::string_view name) const;
  bool hasSettingNamed(std::string_view name) const { return settingWithName(name) != nullptr; }
  bool hasGroupNamed(std::string_view name) const { return groupWithName(name) != nullptr; }
  /// Neither that of a sibling nor, as "a/b" is for "a:b", one with its file name.
  std::string uniqueSettingNameWithBase(const std::string& base) const;
  std::string uniqueGroupNameWithBase(const std::string& base) const;
  /// Whether another child of the same kind as `item` would be written where `name` would be.
  bool sharesFileName(const LibraryItem& item, std::string_view name) const;

  /// Whether `item` is this group or has it among its containers.
  bool containsItem(const ObjectRef& item) const;
  /// Whether `object` is a child, at any depth.
  bool containsObject(const ObjectRef& object) const;
  ObjectRef objectWithFileName(std::string_view fileName) const;
  /// `path` is made of file names and starts below this group.
  ObjectRef objectWithPath(std::string_view path) const;

  // At any depth, and ignoring case. Settings match by name or description, groups by name.
  Setting::List settingsMatching(std::string_view text) const;
  Children childrenMatching(std::string_view text) const;

  // The folder.

  static std::string placeHolderFileName() { return "setting-group-placeholder.group"; }
  static std::string destinationExtension() { return "destination"; }
  static Names settingNamesAtPath(const std::string& path);
  static Names groupNamesAtPath(const std::string& path);
  Names settingNames() const;
  Names groupNames() const;

  std::string fileName() const override;
  static std::string fileNameForName(std::string_view name);
  /// What earlier versions called the folder.
  std::string oldFileName() const { return fileName() + "." + destinationExtension(); }
  /// The folder that the group was read from until it is renamed, else `fileName()`.
  std::string originalFileName() const override;
  void setOriginalFileName(Text name) {
    assign("originalFileName", originalFileName_, std::move(name));
  }

  /// Writes what has changed and deletes what is no longer in the group, sparing whatever could not
  /// be read, in one commit: after a kill or a failure the folder holds the old tree or the new
  /// one. A file that cannot be written changes nothing; a member without a file name of its own
  /// fails the answer and keeps anything from being deleted. The group's own modified flag is left
  /// to the caller. `alongside` adds the files that refer to the tree by name to the same commit.
  bool writeToDirectory(const std::string& path,
                        const std::function<bool(platform::StoreCommit&)>& alongside = {});

  // For the host's undo, scripting, archives and pasteboard.

  Strings propertyKeysForUndo() const { return {"name", "description"}; }
  Strings mutableProperties() const { return {"name"}; }
  ObjectSpecifier objectSpecifier() override;

  static bool supportsSecureCoding() { return true; }
  void encodeWithCoder(Archiver& coder) const override;
  bool initWithCoder(Unarchiver& coder) override;
  static Strings readableTypesForPasteboard() { return {KRPasteboardTypeSettingGroup}; }
  static PasteboardReadingOptions readingOptionsForType(std::string_view type);
  Strings writableTypesForPasteboard() const override { return readableTypesForPasteboard(); }
  std::optional<Data> pasteboardPropertyListForType(std::string_view type) override;

 private:
  friend class GroupFolderReader;
  friend class GroupFolderWriter;

  SettingGroup() = default;

  static void trackCreationOfCustomSetting();
  const Text& storedDescription() const { return description_; }
  static bool isAvailable(const std::shared_ptr<JobAction>& action);
  bool canTake(const Children& children) const;
  void releaseChildren(const IndexSet& indexes);

  Text name_;
  Text description_;
  Children children_;
  std::shared_ptr<JobAction> jobAction_;
  std::weak_ptr<Object> container_;
  Text originalFileName_;
  bool isModified_ = true;
  bool isEditable_ = true;
  bool hide_ = false;
  bool omitsUnavailableSettings_ = false;
};

}  // namespace tramoui
