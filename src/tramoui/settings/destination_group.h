#pragma once

#include <set>

#include <tramoui/settings/destination_template.h>

namespace tramoui {

/// A named list of destination templates. A group with a folder is read from it; the manager's
/// `writeTemplates` writes it back in one commit, so that additions, renames and removals reach
/// the folder together with the templates' contents and the default.
class DestinationGroup : public Object {
  TRAMO_OBJECT(DestinationGroup)

 public:
  static std::shared_ptr<Self> init() { return initWithDirectory(std::nullopt); }
  static std::shared_ptr<Self> initWithDirectory(const std::optional<std::string>& directory);

  const std::string& name() const { return name_; }
  void setName(std::string name) { assign("name", name_, std::move(name)); }
  const std::optional<std::string>& directory() const { return directory_; }
  /// How many templates there are, in words.
  std::string description() const override;

  const DestinationTemplate::List& destinations() const { return destinations_; }
  /// Adds the folder's templates without announcing them, and sorts.
  void loadDestinationsFromDirectory(const std::string& directory);
  /// At the end. The caller picks a free name.
  void addDestination(const std::shared_ptr<DestinationTemplate>& destination);
  /// The first that is equal.
  void removeDestination(const std::shared_ptr<DestinationTemplate>& destination);
  void sort();

  bool hasDestinationNamed(std::string_view name) const { return !!destinationWithName(name); }
  std::shared_ptr<DestinationTemplate> destinationWithName(std::string_view name) const;
  /// Neither that of a template nor, as "a/b" is for "a:b", one with its file name.
  std::string uniqueDestinationNameWithBase(const std::string& base) const;
  /// Whether a template other than `besides` would have its file there.
  bool hasDestinationFileNamed(std::string_view fileName,
                               const DestinationTemplate* besides = nullptr) const;

 private:
  DestinationGroup() = default;

  friend class DestinationMgr;

  std::string name_;
  std::optional<std::string> directory_;
  DestinationTemplate::List destinations_;
  // The files in the folder that held a template when they were last read or written: the only
  // ones that a commit may remove.
  std::set<std::string> storedFileNames_;
};

/// In the user's order of words, ignoring case.
void sortByName(DestinationTemplate::List& destinations);

}  // namespace tramoui
