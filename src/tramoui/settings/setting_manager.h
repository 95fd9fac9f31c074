#pragma once

#include <tramoui/settings/setting_group.h>

namespace tramoui {

/// Found in the text of every setting that the old MXF plug-in made.
inline constexpr char KROldMXFPluginIdentifier[] = "7B1E5C34-9A62-4D0F-B8C7-52E3A6D91F08";

/// The factory's and the user's library of settings, and the default among them. The factory
/// library is the "Settings" folder of the Korvid application, whichever application is the host:
/// where the host's `Workspace` finds it, else among the library's own resources.
class SettingManager : public Object {
  TRAMO_OBJECT(SettingManager)

 public:
  using Path = std::optional<std::string>;

  /// The one manager, started on first use and never destroyed.
  static std::shared_ptr<SettingManager> defaultManager();
  static std::shared_ptr<SettingManager> init() { return defaultManager(); }

  std::shared_ptr<SettingGroup> factorySettings() const { return factory_; }
  void setFactorySettings(std::shared_ptr<SettingGroup> library);
  std::shared_ptr<SettingGroup> userSettings() const { return user_; }
  void setUserSettings(std::shared_ptr<SettingGroup> library);
  /// The two roots, the factory's first.
  SettingGroup::List groups() const;

  /// A setting or a group. Taking it out of its group clears it, even on the way to another.
  ObjectRef defaultSetting() const { return default_; }
  void setDefaultSetting(ObjectRef item) { assign("defaultSetting", default_, std::move(item)); }

  /// The item of which this is the `path()`.
  ObjectRef objectWithPath(std::string_view path) const;

  /// Writes the user's library and which setting is the default; answers whether all went well.
  bool save();

  Path factorySettingsDirectory() const;
  Path userSettingsDirectory() const;
  Path shareSettingsDirectory() const;

  void createLinksToFactorySettingsInUserSettingsDirectory() const;
  void removeLinksToFactorySettingsFromUserSettingsDirectory() const;

 private:
  SettingManager() = default;

  void start();
  Path readDefaultEntry() const;
  Path defaultPath() const;
  bool saveDefaultSetting(platform::StoreCommit& commit, const std::string& directory,
                          const Path& chosen, bool& isSaved) const;
  Path supportFolder(std::string_view name, const char* operation = __builtin_FUNCTION()) const;

  void startObserving(const ObjectRef& item);
  void stopObserving(const ObjectRef& item);
  void childrenDidChange(const Change& change);

  void copyOldMXFPluginSettings() const;
  void copyOldMXFPluginSettingsRekursiv(const SettingGroup& group, const std::string& directory,
                                        const std::string& destinationFolder, int depth) const;

  std::shared_ptr<SettingGroup> factory_;
  std::shared_ptr<SettingGroup> user_;
  ObjectRef default_;
  Path savedDefault_;  // What the default entry held when this process last read or wrote it.
  std::map<const Object*, Observations> observations_;
  mutable Path factoryDirectory_;
  mutable Path applicationFolder_;
};

}  // namespace tramoui
