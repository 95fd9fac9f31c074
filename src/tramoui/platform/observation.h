#pragma once

#include <atomic>
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include <tramoui/platform/index_set.h>
#include <tramoui/platform/value.h>

namespace tramoui::platform {

enum class ObservingOptions : uint8_t {
  None = 0,
  New = 1,      ///< Notices carry the new value.
  Old = 2,      ///< Notices carry the old value.
  Initial = 4,  ///< One notice is sent before `observe` returns.
  Prior = 8,    ///< A notice is also sent before each change.
};

constexpr ObservingOptions operator|(ObservingOptions a, ObservingOptions b) {
  return static_cast<ObservingOptions>(underlying(a) | underlying(b));
}

enum class ChangeKind : uint8_t { Setting = 1, Insertion, Removal, Replacement };

/// What an observer is told.
///
/// For a change of list items the values are arrays of just those items. Several such changes
/// nested in one another arrive as one `Setting` without an old value.
struct Change {
  Object& object;
  std::string_view keyPath;
  ChangeKind kind = ChangeKind::Setting;
  bool isPrior = false;
  IndexSet indexes;
  Value oldValue;
  Value newValue;
};

using ChangeCallback = std::function<void(const Change&)>;

namespace detail {

/// A callback that its observer keeps as a copy of its bytes. Most capture a pointer or two, and a
/// batch holds hundreds of thousands of observers, so this saves them a `std::function` each.
struct InlineCallback {
  void (*invoke)(const void* callable, const Change& change);
  const void* callable;
  size_t size;
};

inline constexpr size_t kMostInlineCallbackSize = 24;

template <class Callable, class... Arguments>
concept InlineCallable =
    std::is_trivially_copyable_v<Callable> && sizeof(Callable) <= kMostInlineCallbackSize &&
    alignof(Callable) <= alignof(void*) && std::is_invocable_v<const Callable&, Arguments...>;

template <class Callable, class... Arguments>
InlineCallback inlineCallback(const Callable& callable) {
  const auto invoke = [](const void* callable, [[maybe_unused]] const Change& change) {
    const auto& call = *static_cast<const Callable*>(callable);
    if constexpr (sizeof...(Arguments) == 0) {
      call();
    } else {
      call(change);
    }
  };
  return {invoke, &callable, sizeof(Callable)};
}

}  // namespace detail

/// A pointer that counts its holders in the object it points to, which goes with the last of them.
/// An observer costs a few words with it instead of those of a shared pointer's count and back
/// pointer, and a batch holds hundreds of thousands of observers.
template <class T>
class Retained {
 public:
  Retained() = default;
  explicit Retained(T* object) : object_(object) {
    if (object_) object_->retain();
  }
  Retained(const Retained& other) : Retained(other.object_) {}
  Retained(Retained&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <std::derived_from<T> Other>
  Retained(Retained<Other>&& other) noexcept : object_(other.leak()) {}
  Retained& operator=(Retained other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Retained() {
    if (object_) object_->release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const Retained& other) const { return object_ == other.object_; }

  /// Gives up the hold without releasing it.
  T* leak() { return std::exchange(object_, nullptr); }

 private:
  T* object_ = nullptr;
};

/// Ends an observation when it goes. It may outlive what it observes, and may go at any time, also
/// inside its own callback.
class [[nodiscard]] Observation {
 public:
  /// What an observation ends. A notice on its way holds it too, so it lives until that is done.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    virtual ~Subscription() = default;
    virtual void cancel() = 0;

    void retain() { references_.fetch_add(1, std::memory_order_relaxed); }
    void release() {
      if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

   private:
    std::atomic<uint32_t> references_ = 0;
  };

  Observation() = default;
  explicit Observation(Retained<Subscription> subscription)
      : subscription_(std::move(subscription)) {}
  Observation(Observation&&) noexcept = default;
  Observation& operator=(Observation&& other) noexcept;
  ~Observation() { reset(); }

  explicit operator bool() const { return static_cast<bool>(subscription_); }
  void reset();

 private:
  Retained<Subscription> subscription_;
};

using Observations = std::vector<Observation>;

}  // namespace tramoui::platform
