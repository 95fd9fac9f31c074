/*
 * Adds up a progress's own units and those of its children. The whole count takes in a child's
 * units once it is finished, while the fraction takes in its partial work. Changes in a child are
 * passed on to the parent's observers.
 */
#include <algorithm>

#include <tramoui/platform/progress.h>

namespace tramoui::platform {

const Class& Progress::classInfo() {
  static const Class info =
      describe<Self, Object>("Progress")
          .property("totalUnitCount", &Self::totalUnitCount, &Self::setTotalUnitCount)
          .property("completedUnitCount", &Self::completedUnitCount, &Self::setCompletedUnitCount)
          .property("fractionCompleted", &Self::fractionCompleted)
          .property("isIndeterminate", &Self::isIndeterminate)
          .property("isFinished", &Self::isFinished)
          .affectedBy({"fractionCompleted", "isIndeterminate", "isFinished"},
                      {"totalUnitCount", "completedUnitCount"});
  return info;
}

std::shared_ptr<Progress> Progress::initWithTotalUnitCount(int64_t total, int64_t completed) {
  auto progress = construct<Progress>();
  progress->total_ = total;
  progress->completed_ = completed;
  return progress;
}

int64_t Progress::completedUnitCount() const {
  Wide count = completed_;
  for (const Child& child : children_) count += child.progress->isFinished() ? child.unitCount : 0;
  return saturate<int64_t>(count);
}

void Progress::addChild(std::shared_ptr<Progress> child, int64_t pendingUnitCount) {
  requireParameter(child && child.get() != this, "child != nil && child != self");
  const auto change = changing("completedUnitCount");
  // Made before `child` is moved away below. The callback may hold a bare `this` because the
  // observation is stored in the parent's own list.
  Observation observation =
      child->observe("fractionCompleted", [this] { (void)changing("completedUnitCount"); });
  children_.push_back({std::move(child), pendingUnitCount, std::move(observation)});
}

double Progress::fractionCompleted() const {
  if (isIndeterminate()) return 0;
  // Starts from `completed_`, not `completedUnitCount()`, which would count finished children
  // twice. With a total of 10, 2 units completed and a half-finished child of 4, the result is (2
  // + 0.5 * 4) / 10 = 0.4.
  auto units = static_cast<double>(completed_);
  for (const Child& child : children_) {
    units += child.progress->fractionCompleted() * static_cast<double>(child.unitCount);
  }
  return std::clamp(units / static_cast<double>(total_), 0.0, 1.0);
}

}  // namespace tramoui::platform
