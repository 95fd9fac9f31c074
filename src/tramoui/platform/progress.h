#pragma once

#include <tramoui/platform/object.h>

namespace tramoui::platform {

/// How far some work has come. A child stands for some of its parent's units.
class Progress : public Object {
  TRAMO_OBJECT(Progress)

 public:
  static std::shared_ptr<Progress> initWithTotalUnitCount(int64_t total, int64_t completed = 0);

  int64_t totalUnitCount() const { return total_; }
  void setTotalUnitCount(int64_t count) { assign("totalUnitCount", total_, count); }
  /// The progress's own completed units and those of its finished children.
  int64_t completedUnitCount() const;
  void setCompletedUnitCount(int64_t count) { assign("completedUnitCount", completed_, count); }

  void addChild(std::shared_ptr<Progress> child, int64_t pendingUnitCount);

  double fractionCompleted() const;
  bool isIndeterminate() const { return total_ <= 0; }
  bool isFinished() const { return !isIndeterminate() && completedUnitCount() >= total_; }

 private:
  struct Child {
    std::shared_ptr<Progress> progress;
    int64_t unitCount;
    Observation observation;
  };

  Progress() = default;

  int64_t total_ = 0;
  int64_t completed_ = 0;
  std::vector<Child> children_;
};

}  // namespace tramoui::platform
