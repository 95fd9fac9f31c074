/*
 * Runs the CEA-608 encoder on a queue and hands each overload it reports to the handler, then null
 * as the end mark. A new check cancels the earlier ones before it is queued.
 */
#include <tramoui/engine/brisal/cea608/channel.h>
#include <tramoui/engine/brisal/conversion_validator.h>

namespace brisal {

void ConversionValidator::validateCaptionConversionWithWarningHandler(Captions captions,
                                                                      TimeRange timeRange,
                                                                      WarningHandler handler) {
  stopValidating();
  queue_.addOperation([captions = std::move(captions), timeRange,
                       handler = std::move(handler)](const platform::Operation& operation) {
    auto transmission = cea608::encode(captions, cea608::frameAt(timeRange.start));
    // A check cancelled by now calls no handler, not even with null.
    if (operation.isCancelled()) return;
    for (std::vector<size_t>& late : transmission.overloads) {
      const Warning warning{std::move(late)};
      handler(&warning);
    }
    handler(nullptr);
  });
}

}  // namespace brisal
