#pragma once

#include <map>

#include <tramoui/settings/destination_template.h>

namespace tramoui {
namespace platform {
class StoreCommit;
}

/// A named list of destination templates. A group with a folder mirrors it at once, each change in
/// one commit: an added template's file is written, a removed one's deleted, and a renamed one's
/// written under the new file name while the old goes. Other edits of a template reach its file
/// when the manager writes the templates.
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

  void followFileName(const std::shared_ptr<DestinationTemplate>& destination);
  void writeUnderItsName(const DestinationTemplate& destination);
  /// Whether another template has `fileName`, by its name or as the file that holds it.
  bool isAnothersFile(const std::string& fileName, const DestinationTemplate* destination) const;
  /// The files that hold `destination` and that no other template's name gives.
  Strings filesOf(const DestinationTemplate* destination) const;
  /// Stages the template's XML at `path`, in the group's folder when `isOwnFolder`.
  bool stage(platform::StoreCommit& commit, const DestinationTemplate& destination,
             const std::string& path, bool isOwnFolder, Error* error) const;
  bool makeRoomFor(const std::string& path, bool isOwnFolder, Error* error) const;
  bool isAsStored(const DestinationTemplate& destination) const;
  static void logUnwritten(const DestinationTemplate& destination, const std::string& path,
                           const Error& error);

  std::string name_;
  std::optional<std::string> directory_;
  DestinationTemplate::List destinations_;
  // The files in the folder that held a template when they were last read or written, the only
  // ones that a commit may remove, and the template that each holds (null for one that is gone).
  std::map<std::string, const DestinationTemplate*> storedFiles_;
  // The XML that each of those files held then: a template that still makes it is unchanged in
  // this process, and its file is another process's to change.
  std::map<std::string, std::string> storedXML_;
  // An entry of the folder that may link to a template's file; a move takes it along.
  std::string linkingEntry_;
  std::map<const DestinationTemplate*, Observation> fileNameObservations_;
};

/// In the user's order of words, ignoring case.
void sortByName(DestinationTemplate::List& destinations);

}  // namespace tramoui
