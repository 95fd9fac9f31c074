#include <tramoui/platform/list_proxy.h>

namespace tramoui::platform {
namespace {

const Property& listProperty(const ObjectRef& owner, std::string_view name) {
  const Class::Key* key = owner ? owner->objectClass().findKey(name) : nullptr;
  requireParameter(key && key->property.itemsAt && (key->property.insertItem || key->property.set),
                   "key names a list that can be changed");
  return key->property;
}

}  // namespace

ListProxy::ListProxy(ObjectRef owner, std::string_view key)
    : owner_(std::move(owner)), property_(listProperty(owner_, key)) {}

Array ListProxy::items() const {
  return property_.get(*owner_).as<Array>();
}

void ListProxy::insert(const Value& item, size_t index) {
  Array list = items();
  requireParameter(index <= list.size(), "index <= count");
  if (property_.insertItem) return property_.insertItem(*owner_, item, index);
  list.insert(list.begin() + index, item);
  store(std::move(list), ChangeKind::Insertion, index);
}

void ListProxy::replace(size_t index, const Value& item) {
  Array list = items();
  requireParameter(index < list.size(), "index < count");
  if (property_.replaceItem) return property_.replaceItem(*owner_, index, item);
  if (property_.insertItem) {
    removeAt(index);
    return insert(item, index);
  }
  list[index] = item;
  store(std::move(list), ChangeKind::Replacement, index);
}

void ListProxy::removeAt(size_t index) {
  Array list = items();
  requireParameter(index < list.size(), "index < count");
  if (property_.removeItem) return property_.removeItem(*owner_, index);
  list.erase(list.begin() + index);
  store(std::move(list), ChangeKind::Removal, index);
}

void ListProxy::remove(const Value& item) {
  const Array list = items();
  for (size_t index = list.size(); index-- > 0;) {
    if (list[index] == item) removeAt(index);
  }
}

void ListProxy::store(Array items, ChangeKind kind, size_t index) {
  const ScopedChange change(*owner_, property_.name, kind, {index});
  property_.set(*owner_, std::move(items));
}

}  // namespace tramoui::platform
