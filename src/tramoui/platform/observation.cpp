// An observer is entered with every (object, key) that its path, or a dependency of its path, runs
// through. Opening a change collects the observers concerned and counts the change on each; closing
// it counts down on exactly those, and whoever reaches zero is told. Because the count belongs to
// the observer, nested changes and rings of dependencies give one notice, within one object or
// across several, and links may move while a change is open.

#include <algorithm>
#include <array>
#include <atomic>
#include <forward_list>
#include <span>
#include <utility>
#include <variant>

#include <tramoui/platform/log.h>
#include <tramoui/platform/object.h>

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

  Link* previous = this;
  Link* next = this;
};

// Belongs to the observer. A batch has hundreds of thousands, so they are their own list.
struct Entry : Link {
  Observer* observer = nullptr;
  int distance = 0;       // In dependencies from the observed key.
  bool isTarget = false;  // Whether this is the observed key itself, at the end of the path.
};

struct Slot {
  bool isEmpty() const { return entries.next == &entries; }

  std::string_view key;
  Link entries;
};

struct Concerned {
  Retained<Observer> observer;
  int distance;
  bool isTarget;
};

struct OpenChange {
  std::string_view key;
  std::vector<Concerned> concerned;
  uint64_t enrolments;
};

const Class::Key* findKey(const Object& object, std::string_view key) {
  return object.objectClass().findKey(key);
}

// Unlike access by key, this reads null for a key that is no property.
Value readKey(Object& object, const Class::Key* key) {
  return key && key->property.get ? key->property.get(object) : Value();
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

struct detail::Audience {
  static Audience& of(Object& object) {
    if (!object.audience_) object.audience_ = std::make_unique<Audience>();
    return *object.audience_;
  }

  ~Audience();

  Slot& slot(std::string_view key) {
    const auto found = std::ranges::find(slots, key, &Slot::key);
    if (found != slots.end()) return *found;
    slots.emplace_front().key = key;
    return slots.front();
  }

  std::vector<Concerned> concernedBy(std::string_view name, const Class::Key* key) const;

  std::forward_list<Slot> slots;
  std::vector<OpenChange> openChanges;
  uint64_t enrolments = 0;
};

namespace {

struct Observer final : Observation::Subscription {
  using Callback = std::variant<ChangeCallback, std::function<void()>>;

  // What few changes have.
  struct Details {
    IndexSet indexes;
    Value oldValue;
  };

  // The rest of a path, from one of its objects on.
  struct Stretch {
    ObjectRef object;
    std::string_view path;
    int distance;
    bool endsAtTarget;
    std::string_view key;
  };

  bool wants(ObservingOptions option) const { return underlying(options) & underlying(option); }

  ~Observer() override { leaveAll(); }

  void cancel() override {
    root.reset();
    leaveAll();
  }

  std::span<Entry> entries() {
    return {extraEntries ? extraEntries.get() : inlineEntries.data(), entryCount};
  }

  void leaveAll() {
    for (Entry& entry : entries()) entry.leave();
    extraEntries.reset();
    entryCount = 0;
  }

  // Runs the getters of the links, which may do anything; so it only looks.
  std::vector<Stretch> trace(ObjectRef object) const {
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
      stretches[next].key = key ? key->name : here.path.substr(0, dot);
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
    const ObjectRef object = root.lock();
    if (!object) return;
    const std::vector<Stretch> stretches = trace(object);
    if (root.expired()) return;
    followsLinks = stretches.size() > 1 || keyPath.find('.') != std::string_view::npos;
    leaveAll();
    if (stretches.size() > inlineEntries.size()) {
      extraEntries = std::make_unique<Entry[]>(stretches.size());
    }
    entryCount = stretches.size();
    for (size_t index = 0; index < stretches.size(); ++index) {
      const Stretch& stretch = stretches[index];
      auto& audience = detail::Audience::of(*stretch.object);
      Entry& entry = entries()[index];
      entry.observer = this;
      entry.distance = stretch.distance;
      entry.isTarget = stretch.endsAtTarget && stretch.path.find('.') == std::string_view::npos;
      entry.insertBefore(audience.slot(stretch.key).entries);
      ++audience.enrolments;
    }
  }

  void followLinks() {
    if (followsLinks) shielded(keyPath, [&] { attach(); });
  }

  // The value at the path, or just the items at `indexes` of the list there.
  Value read(const ObjectRef& object, const IndexSet* indexes) const {
    Value value = object;
    const auto steps = split(keyPath, '.');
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
    if (const auto* plain = std::get_if<std::function<void()>>(&callback)) return (*plain)();
    std::get<ChangeCallback>(callback)(change);
  }

  void notify(Change& change, const ObjectRef& object) const {
    shielded(keyPath, [&] {
      if (wants(ObservingOptions::New) && change.kind != ChangeKind::Removal) {
        change.newValue = readChanged(object, change);
      }
      if (!root.expired()) call(change);
    });
  }

  Details& openDetails() {
    if (!details) details = std::make_unique<Details>();
    return *details;
  }

  // Counts a change, and answers whether it is the outermost.
  bool open(ChangeKind changeKind, const IndexSet& changeIndexes) {
    if (++depth == 1) {
      kind = changeKind;
      if (kind != ChangeKind::Setting) openDetails().indexes = changeIndexes;
      return true;
    }
    if (kind != ChangeKind::Setting && changeKind != ChangeKind::Setting &&
        (kind != changeKind || openDetails().indexes != changeIndexes)) {
      kind = ChangeKind::Setting;
      details.reset();
    }
    return false;
  }

  void prepare() {
    const ObjectRef object = root.lock();
    if (!object || !(wants(ObservingOptions::Old) || wants(ObservingOptions::Prior))) return;
    shielded(keyPath, [&] {
      Change change{*object, keyPath, kind, true, openDetails().indexes};
      if (wants(ObservingOptions::Old) && kind != ChangeKind::Insertion) {
        change.oldValue = readChanged(object, change);
        openDetails().oldValue = change.oldValue;
      }
      if (wants(ObservingOptions::Prior) && !root.expired()) call(change);
    });
  }

  uint32_t entryCount = 0;     // First, where it fills out the count of holders.
  std::weak_ptr<Object> root;  // Empty once cancelled.
  std::string_view keyPath;
  Callback callback;
  // Most paths run through one or two places, which then cost no allocation of their own.
  std::array<Entry, 2> inlineEntries;
  std::unique_ptr<Entry[]> extraEntries;
  uint64_t serial = 0;
  std::unique_ptr<Details> details;  // Of the change that is open.
  ObservingOptions options = ObservingOptions::None;
  bool followsLinks = false;

  // The change that is open.
  ChangeKind kind = ChangeKind::Setting;
  int depth = 0;
};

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
    const auto details = std::move(observer.details);
    if (const ObjectRef object = observer.root.lock()) {
      Change change{*object, observer.keyPath, observer.kind};
      if (details) {
        change.indexes = std::move(details->indexes);
        change.oldValue = std::move(details->oldValue);
      }
      notices.push_back({observer, object, std::move(change)});
    }
  }
  for (const Concerned& each : concerned) each.observer->followLinks();
  for (Notice& notice : notices) {
    if (!notice.observer.root.expired()) notice.observer.notify(notice.change, notice.object);
  }
}

Observation startObserving(Object& root, std::string_view keyPath, ObservingOptions options,
                           Observer::Callback callback) {
  static std::atomic<uint64_t> serials;
  const Retained observer(new Observer);
  observer->root = root.weak_from_this();
  observer->keyPath = intern(detail::withoutSelf(keyPath));
  observer->callback = std::move(callback);
  observer->serial = ++serials;
  observer->options = options;

  Observation observation{Retained<Observation::Subscription>(observer.get())};
  observer->attach();
  const ObjectRef object = retain(&root);
  if (object && observer->wants(ObservingOptions::Initial)) {
    Change change{root, observer->keyPath};
    observer->notify(change, object);
  }
  return observation;
}

}  // namespace

detail::Audience::~Audience() {
  // An observer whose path only ran through here must not wait for these changes for ever.
  for (const OpenChange& change : openChanges) {
    for (const Concerned& each : change.concerned) --each.observer->depth;
  }
}

// Each observer once: those of dependent keys first, and otherwise the oldest first.
std::vector<Concerned> detail::Audience::concernedBy(std::string_view name,
                                                     const Class::Key* key) const {
  std::vector<Concerned> concerned;
  for (const Slot& slot : slots) {
    const auto distance = slot.isEmpty() ? std::nullopt : distanceTo(slot.key, name, key);
    if (!distance) continue;
    for (const Link* link = slot.entries.next; link != &slot.entries; link = link->next) {
      const auto& entry = static_cast<const Entry&>(*link);
      concerned.push_back(
          {Retained(entry.observer), entry.distance + *distance, entry.isTarget && *distance == 0});
    }
  }
  if (concerned.size() < 2) return concerned;
  std::ranges::sort(concerned, {}, [](const Concerned& each) {
    return std::tuple(each.observer->serial, each.distance, !each.isTarget);
  });
  concerned.erase(
      std::unique(concerned.begin(), concerned.end(),
                  [](const auto& a, const auto& b) { return a.observer == b.observer; }),
      concerned.end());
  std::ranges::stable_sort(concerned, std::greater(), &Concerned::distance);
  return concerned;
}

Object::Object() = default;

Object::~Object() = default;

Observation Object::observe(std::string_view keyPath, ObservingOptions options,
                            ChangeCallback callback) {
  return startObserving(*this, keyPath, options, std::move(callback));
}

Observation Object::observe(std::string_view keyPath, std::function<void()> callback) {
  return startObserving(*this, keyPath, ObservingOptions::None, std::move(callback));
}

void Object::willChangeValueForKey(std::string_view key) {
  willChange(ChangeKind::Setting, {}, key);
}

void Object::willChange(ChangeKind kind, const IndexSet& indexes, std::string_view key) {
  if (!audience_) return;
  const Class::Key* known = findKey(*this, key);
  std::vector<Concerned> concerned = audience_->concernedBy(known ? known->name : key, known);
  if (concerned.empty()) return;

  std::vector<Retained<Observer>> outermost;
  for (const Concerned& each : concerned) {
    if (each.observer->open(each.isTarget ? kind : ChangeKind::Setting, indexes)) {
      outermost.push_back(each.observer);
    }
  }
  audience_->openChanges.push_back(
      {known ? known->name : intern(key), std::move(concerned), audience_->enrolments});
  const ObjectRef owner = retain(this);
  for (const auto& observer : outermost) observer->prepare();
}

void Object::didChangeValueForKey(std::string_view key) {
  if (!audience_) return;
  const Class::Key* known = findKey(*this, key);
  const std::string_view name = known ? known->name : key;

  auto& changes = audience_->openChanges;
  std::optional<OpenChange> change;
  for (auto open = changes.end(); open != changes.begin();) {
    if ((--open)->key != name) continue;
    change = std::move(*open);
    changes.erase(open);
    break;
  }

  const ObjectRef owner = retain(this);
  // Whoever came while the change was open is not told, but its links must still follow.
  if (!change || change->enrolments != audience_->enrolments) {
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
