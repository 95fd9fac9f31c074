#include <algorithm>

#include <tramoui/platform/files.h>
#include <tramoui/shared/validation.h>

namespace tramoui {

using namespace platform;

namespace {

template <class Source>
void replaceRange(Errors& list, size_t first, size_t count, Source begin, Source end) {
  const auto place = list.begin() + static_cast<ptrdiff_t>(first);
  if (std::cmp_equal(end - begin, count)) {
    std::copy(begin, end, place);
  } else {
    list.insert(list.erase(place, place + static_cast<ptrdiff_t>(count)), begin, end);
  }
}

}  // namespace

void ErrorTail::replace(size_t first, size_t count, std::span<const Error> errors) {
  const auto place = errors_.begin() + static_cast<ptrdiff_t>(first);
  if (std::equal(place, place + static_cast<ptrdiff_t>(count), errors.begin(), errors.end())) {
    return;
  }
  const Unchanged around{first, errors_.size() - first - count};
  unchanged_ = unchanged_ ? Unchanged{std::min(unchanged_->front, around.front),
                                      std::min(unchanged_->back, around.back)}
                          : around;
  replaceRange(errors_, first, count, errors.begin(), errors.end());
}

struct ValidatedObject::Mirror {
  ErrorTail* tail = nullptr;
  // While the list holds its first `headSize` errors followed by the tail as it was when its
  // changes were last taken, `mirrored` is the version of the list.
  size_t headSize = 0;
  uint64_t version = 0;
  std::optional<uint64_t> mirrored;
};

ValidatedObject::ValidatedObject(Announcing announcing) : announcing_(announcing) {}

ValidatedObject::~ValidatedObject() = default;

const Class& ValidatedObject::classInfo() {
  static const Class info =
      describe<Self, EngineWrapper>("ValidatedObject")
          .property("validationErrors", &Self::validationErrors, &Self::setValidationErrors)
          .property("validationProgress", &Self::validationProgress);
  return info;
}

Errors ValidatedObject::runRules() {
  // Rules ask about the same few files again and again; those of a pass see one state of them.
  const platform::FileStatusScope statuses;
  const auto run = [this] {
    Errors list;
    guarded({this, "_validate"}, [&] { _validate(list); });
    return list;
  };
  const uint32_t before = runCount_;
  Errors list = run();
  // When a rule validated again, what was gathered before it may be out of date; the cache is not.
  return runCount_ == before ? list : run();
}

void ValidatedObject::listDidChange() {
  if (mirror_) ++mirror_->version;
}

Errors ValidatedObject::withTail(Errors head) {
  if (mirror_) {
    const ErrorTail& tail = *mirror_->tail;
    mirror_->tail->takeChanges();
    head.insert(head.end(), tail.errors().begin(), tail.errors().end());
  }
  return head;
}

void ValidatedObject::storeList(Errors head) {
  const size_t headSize = head.size();
  errors_ = withTail(std::move(head));
  if (mirror_) {
    mirror_->headSize = headSize;
    mirror_->mirrored = ++mirror_->version;
  }
}

Errors ValidatedObject::validationErrors() {
  if (!errors_) {
    if (announcing_ == Announcing::EveryRun) {
      errors_.emplace();
      listDidChange();
    }
    storeList(runRules());
  }
  return *errors_;
}

void ValidatedObject::validate() {
  ++runCount_;  // Also during the first run, when there is no list yet.
  if (!errors_) return;
  const auto self = retain(this);
  if (announcing_ == Announcing::Differences) return update(runRules());
  const auto change = changing("validationErrors");
  storeList(runRules());
}

void ValidatedObject::update(Errors head) {
  if (!mirror_) return setValidationErrors(std::move(head));
  if (updateInPlace(head)) return;
  Mirror& mirror = *mirror_;
  const size_t headSize = head.size();
  const uint64_t version = mirror.version;
  mirror.mirrored.reset();
  setValidationErrors(withTail(std::move(head)));
  // Unless an observer set a list of its own, the list is the one given.
  if (mirror.version <= version + 1) {
    mirror.headSize = headSize;
    mirror.mirrored = mirror.version;
  }
}

bool ValidatedObject::updateInPlace(const Errors& head) {
  Mirror& mirror = *mirror_;
  if (mirror.mirrored != mirror.version || !mayUpdateInPlace()) return false;
  const auto changes = mirror.tail->takeChanges();
  // Until the list mirrors the tail again, a validation that an observer sets off stores it whole.
  mirror.mirrored.reset();
  const size_t oldTailSize = errors_->size() - mirror.headSize;
  const size_t front = changes ? changes->front : oldTailSize;
  const size_t back = changes ? changes->back : 0;
  if (equalsList(head, front, back)) {
    mirror.mirrored = mirror.version;
    return true;
  }
  const uint64_t version = mirror.version;
  const auto change = changing("validationErrors");
  if (mirror.version != version) {
    storeList(head);
    return true;
  }
  const Errors& tail = mirror.tail->errors();
  replaceRange(*errors_, mirror.headSize + front, oldTailSize - front - back,
               tail.begin() + static_cast<ptrdiff_t>(front),
               tail.end() - static_cast<ptrdiff_t>(back));
  replaceRange(*errors_, 0, mirror.headSize, head.begin(), head.end());
  mirror.headSize = head.size();
  mirror.mirrored = ++mirror.version;
  return true;
}

// Whether the list equals `head` followed by the tail, which differs from the old tail only between
// its first `front` and its last `back` errors.
bool ValidatedObject::equalsList(const Errors& head, size_t front, size_t back) const {
  const Errors& list = *errors_;
  const Errors& tail = mirror_->tail->errors();
  if (list.size() != head.size() + tail.size()) return false;
  if (!std::equal(head.begin(), head.end(), list.begin())) return false;
  const auto listTail = list.begin() + static_cast<ptrdiff_t>(head.size());
  // The parts may meet elsewhere than before, and then only the whole tells.
  if (head.size() != mirror_->headSize) return std::equal(tail.begin(), tail.end(), listTail);
  return std::equal(
      listTail + static_cast<ptrdiff_t>(front), list.end() - static_cast<ptrdiff_t>(back),
      tail.begin() + static_cast<ptrdiff_t>(front), tail.end() - static_cast<ptrdiff_t>(back));
}

void ValidatedObject::setValidationErrors(Errors errors) {
  if (errors_ == errors) return;
  const auto change = changing("validationErrors");
  errors_ = std::move(errors);
  listDidChange();
}

void ValidatedObject::setErrorTail(ErrorTail* tail) {
  mirror_ = tail ? std::make_unique<Mirror>(Mirror{.tail = tail}) : nullptr;
}

const ErrorTail* ValidatedObject::errorTail() const {
  return mirror_ ? mirror_->tail : nullptr;
}

void ValidatedObject::resetValidationErrors() {
  if (!errors_) {
    errors_.emplace();
    listDidChange();
  }
  results_.clear();
  validate();
}

std::shared_ptr<Progress> ValidatedObject::validationProgress() {
  return Progress::initWithTotalUnitCount(1, 1);
}

void ValidatedObject::revalidate(std::span<const std::string_view> keys) {
  results_.remove(keys);
  validate();
}

}  // namespace tramoui
