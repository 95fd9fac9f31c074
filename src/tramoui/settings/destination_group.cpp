#include <algorithm>

#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/store.h>
#include <tramoui/settings/destination_group.h>
#include <tramoui/settings/storage.h>

namespace tramoui {

void sortByName(DestinationTemplate::List& destinations) {
  const Locale locale = Locale::current();
  std::ranges::stable_sort(destinations, [&](const auto& a, const auto& b) {
    return locale.compareIgnoringCase(a->name().value_or(""), b->name().value_or("")) < 0;
  });
}

const Class& DestinationGroup::classInfo() {
  static const Class info = describe<Self, Object>("DestinationGroup")
                                .property("name", &Self::name, &Self::setName)
                                .property("directory", &Self::directory)
                                .property("destinations", &Self::destinations)
                                .property("description", &Self::description);
  return info;
}

std::shared_ptr<DestinationGroup> DestinationGroup::initWithDirectory(
    const std::optional<std::string>& directory) {
  auto group = construct<DestinationGroup>();
  if (directory) {
    group->directory_ = expandingTilde(*directory);
    group->loadDestinationsFromDirectory(*group->directory_);
  }
  return group;
}

std::string DestinationGroup::description() const {
  return localizedFormat(destinations_.size() == 1 ? "Template" : "Templates",
                         destinations_.size());
}

void DestinationGroup::loadDestinationsFromDirectory(const std::string& directory) {
  for (const std::string& entry : directoryContents(directory).value_or(Strings())) {
    if (pathExtension(entry) != DestinationTemplate::extension()) continue;
    const std::string path = appendingPathComponent(directory, entry);
    Error error;
    auto destination = DestinationTemplate::initWithXMLFileContents(path, &error);
    if (isReadFailure(error)) noteUnread(path);
    if (!destination) continue;
    if (directory_ && resolvedPath(directory) == resolvedPath(*directory_)) {
      storedFileNames_.insert(entry);
    }
    destinations_.push_back(std::move(destination));
  }
  sort();
}

void DestinationGroup::addDestination(const std::shared_ptr<DestinationTemplate>& destination) {
  requireParameter(destination != nullptr, "destination != nil");
  {
    const auto insertion = changing("destinations", ChangeKind::Insertion, {destinations_.size()});
    const auto count = changing("description");
    destinations_.push_back(destination);
  }
}

void DestinationGroup::removeDestination(const std::shared_ptr<DestinationTemplate>& destination) {
  const auto found = std::ranges::find_if(destinations_, [&](const auto& member) {
    return destination && (member == destination || member->isEqual(*destination));
  });
  if (found == destinations_.end()) return;
  const auto member = *found;
  const auto index = static_cast<size_t>(found - destinations_.begin());

  const auto removal = changing("destinations", ChangeKind::Removal, {index});
  const auto count = changing("description");
  destinations_.erase(destinations_.begin() + static_cast<ptrdiff_t>(index));
}

void DestinationGroup::sort() {
  sortByName(destinations_);
}

std::shared_ptr<DestinationTemplate> DestinationGroup::destinationWithName(
    std::string_view name) const {
  const auto found = std::ranges::find_if(
      destinations_, [&](const auto& member) { return member->name() == name; });
  return found == destinations_.end() ? nullptr : *found;
}

std::string DestinationGroup::uniqueDestinationNameWithBase(const std::string& base) const {
  std::string name = base;
  for (int number = 1; hasDestinationNamed(name) ||
                       hasDestinationFileNamed(DestinationTemplate::fileNameForName(name));
       ++number) {
    name = formatString("%@-%d", base, number);
  }
  return name;
}

bool DestinationGroup::hasDestinationFileNamed(std::string_view fileName,
                                               const DestinationTemplate* besides) const {
  return std::ranges::any_of(destinations_, [&](const auto& member) {
    return member.get() != besides && member->fileName() == fileName;
  });
}

}  // namespace tramoui
