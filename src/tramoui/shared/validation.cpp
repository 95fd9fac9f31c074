#include <algorithm>

#include <tramoui/shared/validation.h>

namespace tramoui {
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

const Class& ValidatedObject::classInfo() {
  static const Class info =
      describe<Self, EngineWrapper>("ValidatedObject")
          .property("validationErrors", &Self::validationErrors, &Self::setValidationErrors)
          .property("validationProgress", &Self::validationProgress);
  return info;
}

Errors ValidatedObject::runRules() {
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

Errors ValidatedObject::withTail(Errors head) {
  if (tail_) {
    tail_->takeChanges();
    head.insert(head.end(), tail_->errors().begin(), tail_->errors().end());
  }
  return head;
}

void ValidatedObject::storeList(Errors head) {
  const size_t headSize = head.size();
  errors_ = withTail(std::move(head));
  headSize_ = headSize;
  mirroredVersion_ = ++version_;
}

Errors ValidatedObject::validationErrors() {
  if (!errors_) {
    if (announcing_ == Announcing::EveryRun) {
      errors_.emplace();
      ++version_;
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
  if (updateInPlace(head)) return;
  const size_t headSize = head.size();
  const uint64_t version = version_;
  mirroredVersion_.reset();
  setValidationErrors(withTail(std::move(head)));
  // Unless an observer set a list of its own, the list is the one given.
  if (version_ <= version + 1) {
    headSize_ = headSize;
    mirroredVersion_ = version_;
  }
}

bool ValidatedObject::updateInPlace(const Errors& head) {
  if (!tail_ || mirroredVersion_ != version_ || !mayUpdateInPlace()) return false;
  const auto changes = tail_->takeChanges();
  // Until the list mirrors the tail again, a validation that an observer sets off stores it whole.
  mirroredVersion_.reset();
  const size_t oldTailSize = errors_->size() - headSize_;
  const size_t front = changes ? changes->front : oldTailSize;
  const size_t back = changes ? changes->back : 0;
  if (equalsList(head, front, back)) {
    mirroredVersion_ = version_;
    return true;
  }
  const uint64_t version = version_;
  const auto change = changing("validationErrors");
  if (version_ != version) {
    storeList(head);
    return true;
  }
  const Errors& tail = tail_->errors();
  replaceRange(*errors_, headSize_ + front, oldTailSize - front - back,
               tail.begin() + static_cast<ptrdiff_t>(front),
               tail.end() - static_cast<ptrdiff_t>(back));
  replaceRange(*errors_, 0, headSize_, head.begin(), head.end());
  headSize_ = head.size();
  mirroredVersion_ = ++version_;
  return true;
}

// Whether the list equals `head` followed by the tail, which differs from the old tail only between
// its first `front` and its last `back` errors.
bool ValidatedObject::equalsList(const Errors& head, size_t front, size_t back) const {
  const Errors& list = *errors_;
  const Errors& tail = tail_->errors();
  if (list.size() != head.size() + tail.size()) return false;
  if (!std::equal(head.begin(), head.end(), list.begin())) return false;
  const auto listTail = list.begin() + static_cast<ptrdiff_t>(head.size());
  // The parts may meet elsewhere than before, and then only the whole tells.
  if (head.size() != headSize_) return std::equal(tail.begin(), tail.end(), listTail);
  return std::equal(
      listTail + static_cast<ptrdiff_t>(front), list.end() - static_cast<ptrdiff_t>(back),
      tail.begin() + static_cast<ptrdiff_t>(front), tail.end() - static_cast<ptrdiff_t>(back));
}

void ValidatedObject::setValidationErrors(Errors errors) {
  if (errors_ == errors) return;
  const auto change = changing("validationErrors");
  errors_ = std::move(errors);
  ++version_;
}

void ValidatedObject::setErrorTail(ErrorTail* tail) {
  tail_ = tail;
  mirroredVersion_.reset();
}

void ValidatedObject::resetValidationErrors() {
  if (!errors_) {
    errors_.emplace();
    ++version_;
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
