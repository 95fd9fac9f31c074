// An observer is entered with every (object, key) that its path, or a dependency of its path, runs
// through. Opening a change collects the observers concerned and counts the change on each; closing
// it counts down on exactly those, and whoever reaches zero is told. Because the count belongs to
// the observer, nested changes and rings of dependencies give one notice, within one object or
// across several, and links may move while a change is open.
//
// A batch holds hundreds of thousands of observers, so they are packed: an observer, its entries
// and a callback that copies as bytes are one allocation, an entry finds its observer by its place,
// what few observers need is kept aside, an audience and its slots are one block, and the root is a
// plain pointer that the root's audience clears when the root goes.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <tramoui/platform/format.h>
#include <tramoui/platform/log.h>
#include <tramoui/platform/object.h>
#include <tramoui/platform/text.h>

namespace tramoui::platform {
namespace {

struct Observer;

// A place in a ring, which it leaves when it goes.
struct Link {
  Link() = default;
  Link(const Link&) = delete;
  ~Link() { leave(); }

  void leave() {
    previous->next = next;
    next->previous = previous;
    previous = next = this;
  }

  void insertBefore(Link& other) {
    next = &other;
    previous = std::exchange(other.previous, this);
    previous->next = this;
  }

  // Takes the place of `other`, which is then alone.
  void replace(Link& other) {
    if (other.next == &other) return;
    next = other.next;
    previous = other.previous;
    next->previous = previous->next = this;
    other.previous = other.next = &other;
  }

  Link* previous = this;
  Link* next = this;
};

// Belongs to the observer, right after it or, once the entries outgrow that place, after a pointer
// back to it; so it finds its observer by its index.
struct Entry : Link {
  Observer& observer() const;

  int32_t distance = 0;  // In dependencies from the observed key.
  uint16_t index = 0;
  bool isSpilled = false;
  bool isTarget = false;  // Whether this is the observed key itself, at the end of the path.
};
static_assert(sizeof(Entry) == 24);

// Precedes the entries that outgrew their observer's place.
struct Spill {
  Observer* observer;
};

struct Slot {
  bool isEmpty() const { return entries.next == &entries; }

  const std::string_view* key = nullptr;  // A class table's name, or an interned one.
  Link entries;
};

struct Concerned {
  Retained<Observer> observer;
  int distance;
  bool isTarget;
};

struct OpenChange {
  OpenChange* earlier;
  std::string_view key;
  std::vector<Concerned> concerned;
  bool hasNewcomers = false;  // Whether an observer entered the audience while it was open.
};

const Class::Key* findKey(const Object& object, std::string_view key) {
  return object.objectClass().findKey(key);
}

// Unlike access by key, this reads null for a key that is no property.
Value readKey(Object& object, const Class::Key* key) {
  return key && key->property.get ? key->property.get(object) : Value();
}

// A view that lasts as long as the process, so that whoever keeps it needs one word.
const std::string_view* lastingView(std::string_view text) {
  static std::mutex mutex;
  static auto& views = *new std::unordered_set<std::string_view>;
  const std::string_view interned = intern(text);
  const std::lock_guard lock(mutex);
  return &*views.insert(interned).first;
}

// Observers run inside setters and destructors, which an exception would leave half done.
template <class Action>
void shielded(std::string_view keyPath, const Action& action) {
  try {
    action();
  } catch (const std::exception& exception) {
    logFormat("exception caught in an observer of \"%@\": %s", keyPath, exception.what());
  }
}

}  // namespace

// Its slots follow it in the same block, which moves when they outgrow it.
struct detail::Audience {
  Audience() = default;
  Audience(const Audience&) = delete;
  ~Audience();
  static void operator delete(void* memory) { ::operator delete(memory); }

  // Where an observer enters the audience of `object` for `key`.
  static Slot& enrol(Object& object, const std::string_view* key);

  std::span<Slot> slots() { return {reinterpret_cast<Slot*>(this + 1), count}; }
  std::span<const Slot> slots() const { return {reinterpret_cast<const Slot*>(this + 1), count}; }

  std::vector<Concerned> concernedBy(std::string_view name, const Class::Key* key) const;
  // Clears the roots of the observers of `object`, which is going.
  void orphan(const Object& object);

  OpenChange* openChanges = nullptr;  // The latest first.
  uint32_t count = 0;
  uint32_t capacity = 0;
};
static_assert(sizeof(detail::Audience) % alignof(Slot) == 0);

namespace {

struct Observer final : Observation::Subscription {
  // What few changes have.
  struct Details {
    IndexSet indexes;
    Value oldValue;
  };

  // What few observers need: details of the open change, and entries past the first ones. They
  // are kept aside, so that the others need no pointer to them.
  struct Extra {
    std::optional<Details> details;
    Spill* spill = nullptr;
  };
  struct Extras {
    std::mutex mutex;
    std::unordered_map<const Observer*, Extra> byObserver;
  };
  static constexpr size_t kMostInlineEntries = 7;

  // The rest of a path, from one of its objects on.
  struct Stretch {
    ObjectRef object;
    std::string_view path;
    int distance;
    bool endsAtTarget;
    const std::string_view* key = nullptr;
  };

  // How an observer keeps its callback, after its entries.
  enum class Keeping : uint8_t { Bytes, ChangeFunction, PlainFunction };
  using Invoke = void (*)(const void* callable, const Change& change);

  // The entries of the first path come with it, and then the callback.
  static Retained<Observer> make(size_t entryCount, Keeping keeping, size_t callableSize = 0) {
    const size_t capacity = std::min(entryCount, kMostInlineEntries);
    const size_t words = (callableSize + sizeof(void*) - 1) / sizeof(void*);
    const size_t callbackSize =
        keeping == Keeping::Bytes ? sizeof(Invoke) + words * sizeof(void*) : sizeof(ChangeCallback);
    static_assert(sizeof(ChangeCallback) == sizeof(std::function<void()>));
    void* memory = ::operator new(sizeof(Observer) + capacity * sizeof(Entry) + callbackSize);
    auto* observer = new (memory) Observer;
    observer->inlineCapacity = capacity;
    observer->keeping = underlying(keeping);
    for (size_t index = 0; index < capacity; ++index) {
      new (observer->inlineEntries() + index) Entry;
      observer->inlineEntries()[index].index = static_cast<uint16_t>(index);
    }
    return Retained(observer);
  }
  static void operator delete(void* memory) { ::operator delete(memory); }

  ~Observer() override {
    leaveAll();
    if (hasExtra) dropExtra();
    std::destroy_n(inlineEntries(), inlineCapacity);
    if (keeping == underlying(Keeping::ChangeFunction)) {
      std::destroy_at(callback<ChangeCallback>());
    } else if (keeping == underlying(Keeping::PlainFunction)) {
      std::destroy_at(callback<std::function<void()>>());
    }
  }

  template <class Function>
  Function* callback() const {
    return reinterpret_cast<Function*>(
        const_cast<Entry*>(reinterpret_cast<const Entry*>(this + 1) + inlineCapacity));
  }
  void setCallback(ChangeCallback function) {
    new (callback<ChangeCallback>()) ChangeCallback(std::move(function));
  }
  void setCallback(std::function<void()> function) {
    new (callback<std::function<void()>>()) std::function<void()>(std::move(function));
  }
  void setCallback(const detail::InlineCallback& inlined) {
    *callback<Invoke>() = inlined.invoke;
    std::memcpy(callback<Invoke>() + 1, inlined.callable, inlined.size);
  }

  bool wants(ObservingOptions option) const { return options & underlying(option); }
  std::string_view keyPath() const { return *path; }
  ObjectRef lockRoot() const { return root ? root->weak_from_this().lock() : nullptr; }
  bool isGone() const { return !root || root->weak_from_this().expired(); }

  void cancel() override {
    root = nullptr;
    leaveAll();
  }

  Entry* inlineEntries() { return reinterpret_cast<Entry*>(this + 1); }

  static Extras& extras() {
    static auto& extras = *new Extras;
    return extras;
  }
  Extra* findExtra() const {
    if (!hasExtra) return nullptr;
    const std::lock_guard lock(extras().mutex);
    return &extras().byObserver.at(this);
  }
  Extra& openExtra() {
    const std::lock_guard lock(extras().mutex);
    hasExtra = true;
    return extras().byObserver[this];
  }
  void dropExtra() {
    const std::lock_guard lock(extras().mutex);
    extras().byObserver.erase(this);
    hasExtra = false;
  }

  std::span<Entry> entries() {
    if (const Extra* extra = findExtra(); extra && extra->spill) {
      return {reinterpret_cast<Entry*>(extra->spill + 1), entryCount};
    }
    return {inlineEntries(), entryCount};
  }

  void leaveAll() {
    const std::span<Entry> all = entries();
    for (Entry& entry : all) entry.leave();
    if (Extra* extra = findExtra(); extra && extra->spill) {
      std::destroy_n(all.data(), all.size());
      ::operator delete(std::exchange(extra->spill, nullptr));
      if (!extra->details) dropExtra();
    }
    entryCount = 0;
  }

  Entry* spill(size_t count) {
    Extra& extra = openExtra();
    extra.spill = new (::operator new(sizeof(Spill) + count * sizeof(Entry))) Spill{this};
    auto* first = reinterpret_cast<Entry*>(extra.spill + 1);
    for (size_t index = 0; index < count; ++index) {
      new (first + index) Entry;
      first[index].index = static_cast<uint16_t>(index);
      first[index].isSpilled = true;
    }
    return first;
  }

  // Runs the getters of the links, which may do anything; so it only looks.
  static std::vector<Stretch> trace(ObjectRef object, std::string_view keyPath) {
    std::vector<Stretch> stretches{{std::move(object), keyPath, 0, true}};
    const auto add = [&](Stretch stretch) {
      const bool known = std::ranges::any_of(stretches, [&](const Stretch& other) {
        return other.object == stretch.object && other.path == stretch.path;
      });
      if (stretch.object && !known) stretches.push_back(std::move(stretch));
    };
    for (size_t next = 0; next < stretches.size(); ++next) {
      const Stretch here = stretches[next];
      const size_t dot = here.path.find('.');
      const Class::Key* key = findKey(*here.object, here.path.substr(0, dot));
      stretches[next].key = key ? &key->name : lastingView(here.path.substr(0, dot));
      if (!key) continue;
      for (const auto& [path, distance] : key->outsideCauses) {
        add({here.object, path, here.distance + distance, false});
      }
      if (dot != std::string_view::npos) {
        add({readKey(*here.object, key).object(), here.path.substr(dot + 1), here.distance,
             here.endsAtTarget});
      }
    }
    return stretches;
  }

  void attach() {
    const ObjectRef object = lockRoot();
    if (!object) return;
    const std::vector<Stretch> stretches = trace(object, keyPath());
    if (root) enter(stretches);
  }

  void enter(const std::vector<Stretch>& stretches) {
    if (stretches.size() > UINT16_MAX)
      throw std::logic_error("a key path runs through too many places");
    followsLinks = stretches.size() > 1 || keyPath().find('.') != std::string_view::npos;
    leaveAll();
    Entry* const first =
        stretches.size() > inlineCapacity ? spill(stretches.size()) : inlineEntries();
    entryCount = static_cast<uint16_t>(stretches.size());
    for (size_t index = 0; index < stretches.size(); ++index) {
      const Stretch& stretch = stretches[index];
      Entry& entry = first[index];
      entry.distance = stretch.distance;
      entry.isTarget = stretch.endsAtTarget && stretch.path.find('.') == std::string_view::npos;
      entry.insertBefore(detail::Audience::enrol(*stretch.object, stretch.key).entries);
    }
  }

  void followLinks() {
    if (followsLinks) shielded(keyPath(), [&] { attach(); });
  }

  // The value at the path, or just the items at `indexes` of the list there.
  Value read(const ObjectRef& object, const IndexSet* indexes) const {
    Value value = object;
    const auto steps = split(keyPath(), '.');
    for (const std::string_view& step : steps) {
      const ObjectRef owner = value.object();
      const Class::Key* key = owner ? findKey(*owner, step) : nullptr;
      if (indexes && &step == &steps.back() && key && key->property.itemsAt) {
        return key->property.itemsAt(*owner, *indexes);
      }
      value = owner ? readKey(*owner, key) : Value(value[step]);
    }
    return value;
  }

  Value readChanged(const ObjectRef& object, const Change& change) const {
    return read(object, change.kind == ChangeKind::Setting ? nullptr : &change.indexes);
  }

  void call(const Change& change) const {
    switch (static_cast<Keeping>(keeping)) {
      case Keeping::Bytes: return (*callback<Invoke>())(callback<Invoke>() + 1, change);
      case Keeping::ChangeFunction: return (*callback<ChangeCallback>())(change);
      case Keeping::PlainFunction: return (*callback<std::function<void()>>())();
    }
  }

  void notify(Change& change, const ObjectRef& object) const {
    shielded(keyPath(), [&] {
      if (wants(ObservingOptions::New) && change.kind != ChangeKind::Removal) {
        change.newValue = readChanged(object, change);
      }
      if (!isGone()) call(change);
    });
  }

  Details& openDetails() {
    Extra& extra = hasExtra ? *findExtra() : openExtra();
    if (!extra.details) extra.details.emplace();
    return *extra.details;
  }

  std::optional<Details> takeDetails() {
    Extra* extra = findExtra();
    if (!extra || !extra->details) return std::nullopt;
    std::optional<Details> details = std::move(extra->details);
    extra->details.reset();
    if (!extra->spill) dropExtra();
    return details;
  }

  // Counts a change, and answers whether it is the outermost.
  bool open(ChangeKind changeKind, const IndexSet& changeIndexes) {
    if (++depth == 1) {
      setKind(changeKind);
      if (changeKind != ChangeKind::Setting) openDetails().indexes = changeIndexes;
      return true;
    }
    if (kind() != ChangeKind::Setting && changeKind != ChangeKind::Setting &&
        (kind() != changeKind || openDetails().indexes != changeIndexes)) {
      setKind(ChangeKind::Setting);
      takeDetails();
    }
    return false;
  }

  void prepare() {
    const ObjectRef object = lockRoot();
    if (!object || !(wants(ObservingOptions::Old) || wants(ObservingOptions::Prior))) return;
    shielded(keyPath(), [&] {
      Change change{*object, keyPath(), kind(), true, openDetails().indexes};
      if (wants(ObservingOptions::Old) && kind() != ChangeKind::Insertion) {
        change.oldValue = readChanged(object, change);
        openDetails().oldValue = change.oldValue;
      }
      if (wants(ObservingOptions::Prior) && !isGone()) call(change);
    });
  }

  ChangeKind kind() const { return static_cast<ChangeKind>(kindBits); }
  void setKind(ChangeKind kind) { kindBits = underlying(kind); }

  // Right after the count of holders, where they fill out its word.
  uint16_t entryCount = 0;
  uint16_t depth = 0;      // Of the change that is open.
  Object* root = nullptr;  // Null once cancelled, or once the root has gone.
  const std::string_view* path = nullptr;
  uint64_t serial : 48 = 0;
  uint64_t options : 4 = 0;
  uint64_t kindBits : 3 = underlying(ChangeKind::Setting);  // Of the change that is open.
  uint64_t inlineCapacity : 3 = 0;
  uint64_t followsLinks : 1 = false;
  uint64_t hasExtra : 1 = false;
  uint64_t keeping : 2 = 0;

 private:
  Observer() = default;
};
static_assert(sizeof(Observer) == 40);

Observer& Entry::observer() const {
  const Entry* first = this - index;
  if (isSpilled) return *(reinterpret_cast<const Spill*>(first) - 1)->observer;
  return *(reinterpret_cast<Observer*>(const_cast<Entry*>(first)) - 1);
}

std::optional<int> distanceTo(std::string_view dependent, std::string_view name,
                              const Class::Key* key) {
  if (dependent == name) return 0;
  if (!key) return std::nullopt;
  const auto found =
      std::ranges::lower_bound(key->dependents, dependent, {}, &Class::Relative::path);
  if (found == key->dependents.end() || found->path != dependent) return std::nullopt;
  return found->distance;
}

void close(const std::vector<Concerned>& concerned) {
  struct Notice {
    Observer& observer;
    ObjectRef object;
    Change change;
  };
  // Everything is closed before anybody is told, so that an observer may change the key again.
  std::vector<Notice> notices;
  for (const Concerned& each : concerned) {
    Observer& observer = *each.observer;
    if (--observer.depth > 0) continue;
    auto details = observer.takeDetails();
    if (const ObjectRef object = observer.lockRoot()) {
      Change change{*object, observer.keyPath(), observer.kind()};
      if (details) {
        change.indexes = std::move(details->indexes);
        change.oldValue = std::move(details->oldValue);
      }
      notices.push_back({observer, object, std::move(change)});
    }
  }
  for (const Concerned& each : concerned) each.observer->followLinks();
  for (Notice& notice : notices) {
    if (!notice.observer.isGone()) notice.observer.notify(notice.change, notice.object);
  }
}

template <class Callback>
Observation startObserving(Object& root, std::string_view keyPath, ObservingOptions options,
                           Callback&& callback) {
  static std::atomic<uint64_t> serials;
  const std::string_view* path = lastingView(detail::withoutSelf(keyPath));
  const ObjectRef object = retain(&root);
  const auto stretches = object ? Observer::trace(object, *path) : std::vector<Observer::Stretch>();
  const Retained observer = [&] {
    using Kind = std::remove_cvref_t<Callback>;
    if constexpr (std::is_same_v<Kind, detail::InlineCallback>) {
      return Observer::make(stretches.size(), Observer::Keeping::Bytes, callback.size);
    } else if constexpr (std::is_same_v<Kind, ChangeCallback>) {
      return Observer::make(stretches.size(), Observer::Keeping::ChangeFunction);
    } else {
      return Observer::make(stretches.size(), Observer::Keeping::PlainFunction);
    }
  }();
  observer->root = object.get();
  observer->path = path;
  observer->setCallback(std::forward<Callback>(callback));
  observer->serial = ++serials;
  observer->options = underlying(options);

  Observation observation{Retained<Observation::Subscription>(observer.get())};
  if (!object) return observation;
  observer->enter(stretches);
  if (observer->wants(ObservingOptions::Initial)) {
    Change change{root, observer->keyPath()};
    observer->notify(change, object);
  }
  return observation;
}

}  // namespace

detail::Audience::~Audience() {
  // An observer whose path only ran through here must not wait for these changes for ever.
  while (OpenChange* change = openChanges) {
    for (const Concerned& each : change->concerned) --each.observer->depth;
    openChanges = change->earlier;
    delete change;
  }
  std::destroy(slots().begin(), slots().end());
}

Slot& detail::Audience::enrol(Object& object, const std::string_view* key) {
  Audience* audience = object.audience_.get();
  if (audience) {
    for (OpenChange* change = audience->openChanges; change; change = change->earlier) {
      change->hasNewcomers = true;
    }
    for (Slot& slot : audience->slots()) {
      if (slot.key == key || *slot.key == *key) return slot;
    }
  }
  if (!audience || audience->count == audience->capacity) {
    const uint32_t count = audience ? audience->count : 0;
    const uint32_t capacity = count < 4 ? count + 1 : count + count / 2;
    auto* grown = new (::operator new(sizeof(Audience) + capacity * sizeof(Slot))) Audience;
    grown->capacity = capacity;
    if (audience) {
      grown->openChanges = std::exchange(audience->openChanges, nullptr);
      Slot* moved = reinterpret_cast<Slot*>(grown + 1);
      for (Slot& slot : audience->slots()) {
        Slot& place = *new (moved++) Slot;
        place.key = slot.key;
        place.entries.replace(slot.entries);
      }
      grown->count = count;
    }
    object.audience_.reset(grown);
    audience = grown;
  }
  Slot& slot = *new (reinterpret_cast<Slot*>(audience + 1) + audience->count) Slot;
  slot.key = key;
  ++audience->count;
  return slot;
}

void detail::Audience::orphan(const Object& object) {
  for (const Slot& slot : slots()) {
    for (const Link* link = slot.entries.next; link != &slot.entries; link = link->next) {
      Observer& observer = static_cast<const Entry&>(*link).observer();
      if (observer.root == &object) observer.root = nullptr;
    }
  }
}

// Each observer once: those of dependent keys first, and otherwise the oldest first.
std::vector<Concerned> detail::Audience::concernedBy(std::string_view name,
                                                     const Class::Key* key) const {
  std::vector<Concerned> concerned;
  for (const Slot& slot : slots()) {
    const auto distance = slot.isEmpty() ? std::nullopt : distanceTo(*slot.key, name, key);
    if (!distance) continue;
    for (const Link* link = slot.entries.next; link != &slot.entries; link = link->next) {
      const auto& entry = static_cast<const Entry&>(*link);
      concerned.push_back({Retained(&entry.observer()), entry.distance + *distance,
                           entry.isTarget && *distance == 0});
    }
  }
  if (concerned.size() < 2) return concerned;
  std::ranges::sort(concerned, {}, [](const Concerned& each) {
    return std::tuple(uint64_t(each.observer->serial), each.distance, !each.isTarget);
  });
  concerned.erase(
      std::unique(concerned.begin(), concerned.end(),
                  [](const auto& a, const auto& b) { return a.observer == b.observer; }),
      concerned.end());
  std::ranges::stable_sort(concerned, std::greater(), &Concerned::distance);
  return concerned;
}

Object::Object() = default;

Object::~Object() {
  if (audience_) audience_->orphan(*this);
}

Observation Object::observe(std::string_view keyPath, ObservingOptions options,
                            ChangeCallback callback) {
  return startObserving(*this, keyPath, options, std::move(callback));
}

Observation Object::observe(std::string_view keyPath, std::function<void()> callback) {
  return startObserving(*this, keyPath, ObservingOptions::None, std::move(callback));
}

Observation Object::observeInline(std::string_view keyPath, ObservingOptions options,
                                  const detail::InlineCallback& callback) {
  return startObserving(*this, keyPath, options, callback);
}

void Object::willChangeValueForKey(std::string_view key) {
  willChange(ChangeKind::Setting, {}, key);
}

void Object::willChange(ChangeKind kind, const IndexSet& indexes, std::string_view key) {
  if (!audience_) return;
  const Class::Key* known = findKey(*this, key);
  std::vector<Concerned> concerned = audience_->concernedBy(known ? known->name : key, known);
  if (concerned.empty()) return;

  if (std::ranges::any_of(
          concerned, [](const Concerned& each) { return each.observer->depth == UINT16_MAX; })) {
    throw std::logic_error(formatString("too many changes of \"%@\" are open", key));
  }
  std::vector<Retained<Observer>> outermost;
  for (const Concerned& each : concerned) {
    if (each.observer->open(each.isTarget ? kind : ChangeKind::Setting, indexes)) {
      outermost.push_back(each.observer);
    }
  }
  audience_->openChanges = new OpenChange{audience_->openChanges, known ? known->name : intern(key),
                                          std::move(concerned)};
  const ObjectRef owner = retain(this);
  for (const auto& observer : outermost) observer->prepare();
}

void Object::didChangeValueForKey(std::string_view key) {
  if (!audience_) return;
  const Class::Key* known = findKey(*this, key);
  const std::string_view name = known ? known->name : key;

  std::unique_ptr<OpenChange> change;
  for (OpenChange** open = &audience_->openChanges; *open; open = &(*open)->earlier) {
    if ((*open)->key != name) continue;
    change.reset(std::exchange(*open, (*open)->earlier));
    break;
  }

  const ObjectRef owner = retain(this);
  // Whoever came while the change was open is not told, but its links must still follow.
  if (!change || change->hasNewcomers) {
    for (const Concerned& late : audience_->concernedBy(name, known)) late.observer->followLinks();
  }
  if (change) close(change->concerned);
}

Observation& Observation::operator=(Observation&& other) noexcept {
  const Observation previous(std::exchange(subscription_, std::move(other.subscription_)));
  return *this;
}

void Observation::reset() {
  if (const auto subscription = std::move(subscription_)) subscription->cancel();
}

}  // namespace tramoui::platform
