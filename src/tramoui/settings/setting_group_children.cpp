#include <algorithm>
#include <unordered_set>

#include <tramoui/engine/dulvar/rating_keys.h>
#include <tramoui/platform/case_folding.h>
#include <tramoui/platform/indexed_edits.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/user_defaults.h>
#include <tramoui/settings/setting_group.h>

namespace tramoui {

using namespace platform;

namespace {

using Children = SettingGroup::Children;

LibraryItem& itemOf(const ObjectRef& child) {
  return dynamic_cast<LibraryItem&>(*child);
}

template <class T>
std::vector<std::shared_ptr<T>> those(const Children& children) {
  std::vector<std::shared_ptr<T>> found;
  for (const ObjectRef& child : children) {
    if (auto match = std::dynamic_pointer_cast<T>(child)) found.push_back(std::move(match));
  }
  return found;
}

template <class T>
std::shared_ptr<T> named(const Children& children, std::string_view name) {
  for (const ObjectRef& child : children) {
    auto match = std::dynamic_pointer_cast<T>(child);
    if (match && match->name() == name) return match;
  }
  return nullptr;
}

template <class T>
std::string freeName(const Children& children, const std::string& base, int firstNumber) {
  std::unordered_set<std::optional<std::string>> taken;
  std::unordered_set<std::string> files;
  for (const auto& item : those<T>(children)) {
    taken.insert(item->name());
    files.insert(item->fileName());
  }
  std::string name = base;
  for (int number = firstNumber; taken.contains(name) || files.contains(T::fileNameForName(name));
       ++number) {
    name = formatString("%@ %d", base, number);
  }
  return name;
}

template <class T>
SettingGroup::Names originalFileNames(const Children& children) {
  SettingGroup::Names names;
  for (const auto& item : those<T>(children)) names.insert(item->originalFileName());
  return names;
}

}  // namespace

const Children& SettingGroup::children() const {
  if (!children_.empty() && name_ &&
      name_->find(localizedString("UserSettingsGroup")) != name_->npos) {
    trackCreationOfCustomSetting();
  }
  return children_;
}

void SettingGroup::trackCreationOfCustomSetting() {
  UserDefaults& defaults = UserDefaults::standard();
  auto achieved = defaults.objectForKey(dulvar::KRDisplayRatingReviewDialogKey).as<Dictionary>();
  Value& entry = achieved[dulvar::KRCompletedCustomerSettingsKey];
  if (entry.as<bool>()) return;
  entry = true;
  defaults.setObject(achieved, dulvar::KRDisplayRatingReviewDialogKey);
}

Children SettingGroup::visibleChildren() const {
  Children visible = children();
  std::erase_if(visible,
                [](const ObjectRef& child) { return !itemOf(child).encoderTypeVisible(); });
  return visible;
}

Setting::List SettingGroup::settings() const {
  return those<Setting>(children_);
}

SettingGroup::List SettingGroup::groups() const {
  return those<SettingGroup>(children_);
}

Setting::List SettingGroup::allSettings() const {
  Setting::List all = settings();
  for (const auto& group : groups()) {
    std::ranges::move(group->allSettings(), std::back_inserter(all));
  }
  return all;
}

bool SettingGroup::canTake(const Children& children) const {
  const ObjectRef self = retain(const_cast<SettingGroup*>(this));
  std::unordered_set<ObjectRef> seen;
  return std::ranges::all_of(children, [&](const ObjectRef& child) {
    if (!seen.insert(child).second) return false;
    const auto* group = dynamic_cast<const SettingGroup*>(child.get());
    return group ? !group->containsItem(self)
                 : dynamic_cast<const Setting*>(child.get()) != nullptr;
  });
}

void SettingGroup::addChildren(const Children& children) {
  if (!children.empty()) {
    insertChildren(children, IndexSet::range(children_.size(), children.size()));
  }
}

void SettingGroup::insertChildren(const Children& children, const IndexSet& indexes) {
  requireParameter(children.size() == indexes.size() && indexes.fitsInsertion(children_.size()),
                   "one index within the list for each child");
  requireParameter(canTake(children), "distinct settings, or groups that do not hold the receiver");

  // The argument may be the list of the group that they leave.
  const Children incoming(children.begin(), children.end());
  for (const ObjectRef& child : incoming) {
    const auto previous = std::dynamic_pointer_cast<SettingGroup>(itemOf(child).container());
    if (previous) previous->removeChild(child);
  }
  // The list is shorter now if some came from this very group.
  IndexSet places;
  for (size_t i = 0; i < incoming.size(); ++i) {
    places.add(std::min(indexes[i], children_.size() + i));
  }

  const auto change = changing("children", ChangeKind::Insertion, places);
  for (size_t i = 0; i < incoming.size(); ++i) {
    children_.insert(children_.begin() + static_cast<ptrdiff_t>(places[i]), incoming[i]);
  }
  for (const ObjectRef& child : incoming) itemOf(child).setContainer(retain(this));
  setModified(true);
}

void SettingGroup::removeChild(const ObjectRef& child) {
  const auto found = std::ranges::find(children_, child);
  if (found != children_.end()) {
    removeObjectFromChildrenAtIndex(static_cast<size_t>(found - children_.begin()));
  }
}

void SettingGroup::removeChildrenAtIndexes(const IndexSet& indexes) {
  Children remaining = removing(children_, indexes);
  const auto change = changing("children", ChangeKind::Removal, indexes);
  releaseChildren(indexes);
  children_ = std::move(remaining);
  setModified(true);
}

void SettingGroup::replaceChildrenAtIndexes(const IndexSet& indexes, const Children& children) {
  Children replaced = replacing(children_, indexes, children);
  requireParameter(canTake(children), "distinct settings, or groups that do not hold the receiver");
  const auto change = changing("children", ChangeKind::Replacement, indexes);
  releaseChildren(indexes);
  children_ = replaced;
  for (const size_t index : indexes) itemOf(replaced[index]).setContainer(retain(this));
  setModified(true);
}

void SettingGroup::releaseChildren(const IndexSet& indexes) {
  for (const size_t index : indexes) {
    LibraryItem& item = itemOf(children_[index]);
    if (item.container().get() == this) item.setContainer(nullptr);
  }
}

void SettingGroup::sort() {
  std::vector<std::pair<std::string, ObjectRef>> keyed;
  for (const ObjectRef& child : children_) {
    keyed.emplace_back(foldedCase(itemOf(child).name().value_or("")), child);
  }
  std::ranges::stable_sort(keyed, {}, &decltype(keyed)::value_type::first);
  for (size_t i = 0; i < keyed.size(); ++i) children_[i] = std::move(keyed[i].second);
}

void SettingGroup::deepSort() {
  sort();
  for (const auto& group : groups()) group->deepSort();
}

std::shared_ptr<Setting> SettingGroup::settingWithName(std::string_view name) const {
  return named<Setting>(children_, name);
}

std::shared_ptr<SettingGroup> SettingGroup::groupWithName(std::string_view name) const {
  return named<SettingGroup>(children_, name);
}

std::string SettingGroup::uniqueSettingNameWithBase(const std::string& base) const {
  return freeName<Setting>(children_, base, 2);
}

std::string SettingGroup::uniqueGroupNameWithBase(const std::string& base) const {
  return freeName<SettingGroup>(children_, base, 1);
}

bool SettingGroup::sharesFileName(const LibraryItem& item, std::string_view name) const {
  const bool isSetting = dynamic_cast<const Setting*>(&item) != nullptr;
  const std::string file =
      isSetting ? Setting::fileNameForName(name) : SettingGroup::fileNameForName(name);
  return std::ranges::any_of(children_, [&](const ObjectRef& child) {
    const auto* other = dynamic_cast<const LibraryItem*>(child.get());
    return other && other != &item &&
           (dynamic_cast<const Setting*>(other) != nullptr) == isSetting &&
           other->fileName() == file;
  });
}

SettingGroup::Names SettingGroup::settingNames() const {
  return originalFileNames<Setting>(children_);
}

SettingGroup::Names SettingGroup::groupNames() const {
  return originalFileNames<SettingGroup>(children_);
}

bool SettingGroup::containsItem(const ObjectRef& item) const {
  if (item.get() == this) return true;
  const auto* member = dynamic_cast<const LibraryItem*>(item.get());
  return member && containsItem(member->container());
}

bool SettingGroup::containsObject(const ObjectRef& object) const {
  return std::ranges::count(children_, object) > 0 ||
         std::ranges::any_of(groups(),
                             [&](const auto& group) { return group->containsObject(object); });
}

ObjectRef SettingGroup::objectWithFileName(std::string_view fileName) const {
  for (const ObjectRef& child : children_) {
    const auto* group = dynamic_cast<const SettingGroup*>(child.get());
    if (itemOf(child).fileName() == fileName || (group && group->oldFileName() == fileName)) {
      return child;
    }
  }
  return nullptr;
}

ObjectRef SettingGroup::objectWithPath(std::string_view path) const {
  ObjectRef current = retain(const_cast<SettingGroup*>(this));
  for (const std::string& component : pathComponents(path)) {
    if (component == "/") continue;
    const auto* group = dynamic_cast<const SettingGroup*>(current.get());
    current = group ? group->objectWithFileName(component) : nullptr;
  }
  return current;
}

Setting::List SettingGroup::settingsMatching(std::string_view text) const {
  return those<Setting>(childrenMatching(text));
}

Children SettingGroup::childrenMatching(std::string_view text) const {
  const std::string wanted = foldedCase(text);
  const auto matches = [&](const std::string& candidate) {
    return !wanted.empty() && foldedCase(candidate).find(wanted) != candidate.npos;
  };
  Children found;
  for (const ObjectRef& child : children_) {
    const auto* group = dynamic_cast<const SettingGroup*>(child.get());
    if (matches(itemOf(child).name().value_or("")) || (!group && matches(child->description()))) {
      found.push_back(child);
    }
    if (group) std::ranges::move(group->childrenMatching(text), std::back_inserter(found));
  }
  return found;
}

}  // namespace tramoui
