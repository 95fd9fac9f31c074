#pragma once

#include <tramoui/settings/destination_group.h>

namespace tramoui {

/// The factory's and the user's destination templates, and the default among them.
class DestinationMgr : public Object {
  TRAMO_OBJECT(DestinationMgr)

 public:
  /// The one manager, started on first use and never destroyed.
  static std::shared_ptr<DestinationMgr> defaultManager() { return init(); }
  static std::shared_ptr<DestinationMgr> init();
  /// The one manager too: the folder counts only if this call is the one that starts it.
  static std::shared_ptr<DestinationMgr> initWithDirectory(
      const std::optional<std::string>& directory);
  static std::optional<std::string> defaultDirectory();

  std::shared_ptr<DestinationGroup> factoryDestinations() const { return factory_; }
  std::shared_ptr<DestinationGroup> userDestinations() const { return user_; }
  /// Sorted by name.
  DestinationTemplate::List allDestinations() const;
  std::shared_ptr<DestinationTemplate> sourceTemplate() const;
  std::shared_ptr<DestinationTemplate> moviesTemplate() const;

  /// One of the two groups' templates; the manager does not keep any other alive.
  std::shared_ptr<DestinationTemplate> defaultTemplate() const { return default_.lock(); }
  void setDefaultTemplate(const std::shared_ptr<DestinationTemplate>& destination);
  std::shared_ptr<DestinationTemplate> defaultWatchFolderTemplate() const { return watchFolder_; }
  void setDefaultWatchFolderTemplate(std::shared_ptr<DestinationTemplate> destination);

  /// Writes the editable templates and which one is the default; answers whether all went well.
  bool writeTemplates();
  bool writeToDirectory(const std::string& directory);
  /// Does nothing: there is no sandbox to bring up to date.
  void syncSandboxedUserDestinationsToDirectory(const std::string&) {}

 private:
  DestinationMgr() = default;

  void start(const std::optional<std::string>& directory);
  std::shared_ptr<DestinationTemplate> storedDefault(const std::string& directory) const;

  std::shared_ptr<DestinationGroup> factory_;
  std::shared_ptr<DestinationGroup> user_;
  std::weak_ptr<DestinationTemplate> default_;
  bool isDefaultChosen_ = false;  // Since the default entry was last read or written.
  std::shared_ptr<DestinationTemplate> watchFolder_;
  Observation userObservation_;
};

}  // namespace tramoui
