#pragma once

#include <functional>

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

/// Ends an observation when it goes. It may outlive what it observes, and may go at any time, also
/// inside its own callback.
class [[nodiscard]] Observation {
 public:
  struct Subscription {
    virtual ~Subscription() = default;
    virtual void cancel() = 0;
  };

  Observation() = default;
  explicit Observation(std::shared_ptr<Subscription> subscription)
      : subscription_(std::move(subscription)) {}
  Observation(Observation&&) noexcept = default;
  Observation& operator=(Observation&& other) noexcept;
  ~Observation() { reset(); }

  explicit operator bool() const { return subscription_ != nullptr; }
  void reset();

 private:
  std::shared_ptr<Subscription> subscription_;
};

using Observations = std::vector<Observation>;

}  // namespace tramoui::platform
