#pragma once

#include <tramoui/engine/brisal/caption.h>
#include <tramoui/platform/operation_queue.h>

namespace brisal {

/// Finds out, in the background, whether captions can be sent as CEA-608 in time. Dropping it stops
/// it and waits for its thread.
class ConversionValidator {
 public:
  /// The channel carries too little to show these captions at their start.
  struct Warning {
    std::vector<size_t> captionIndexes;
  };

  /// Called on another thread: with each warning, and at the end with null.
  using WarningHandler = std::function<void(const Warning*)>;

  /// Nothing can be sent before the start of `timeRange`. A check that is running is stopped.
  void validateCaptionConversionWithWarningHandler(Captions captions, TimeRange timeRange,
                                                   WarningHandler handler);
  /// A handler that is being called may still reach the end.
  void stopValidating() { queue_.cancelAllOperations(); }

 private:
  platform::OperationQueue queue_;
};

}  // namespace brisal
