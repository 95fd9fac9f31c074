#pragma once

#include <cstdint>

namespace tramoui {

/// Tells the host whether to record an object's changes for undo. The calls nest.
class UndoRegistration {
 public:
  void disableUndoRegistration() { ++disableCount_; }
  void enableUndoRegistration() { --disableCount_; }
  bool isUndoRegistrationEnabled() const { return disableCount_ < 1; }

 protected:
  ~UndoRegistration() = default;

 private:
  int64_t disableCount_ = 0;
};

}  // namespace tramoui
