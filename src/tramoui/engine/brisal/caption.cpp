#include <algorithm>

#include <tramoui/engine/brisal/caption.h>

namespace brisal {
namespace {

MediaTime onGrid(MediaTime time, MediaTime step, platform::Rounding rounding) {
  return time.isValid() ? step * time.countOf(step, rounding) : time;
}

}  // namespace

Caption makeCaption(CaptionFormat format, CaptionText text, TimeRange timeRange) {
  Caption caption{format, std::move(text), timeRange};
  if (format == CaptionFormat::CEA608) caption.region = {.cellX = 1, .cellY = kRows, .height = 1};
  if (format == CaptionFormat::TimedText) caption.region.identifier = kBottomRegion;
  return caption;
}

std::weak_ordering compareCaptions(const Caption& a, const Caption& b) {
  const auto byStart = a.timeRange.start <=> b.timeRange.start;
  const bool haveCells = a.format == CaptionFormat::CEA608 && b.format == CaptionFormat::CEA608;
  if (std::is_neq(byStart) || !haveCells) return byStart;
  return std::pair(a.region.cellY, a.region.cellX) <=> std::pair(b.region.cellY, b.region.cellX);
}

void sortCaptions(Captions& captions) {
  const auto precedes = [](const Caption& a, const Caption& b) {
    return std::is_lt(compareCaptions(a, b));
  };
  if (!std::ranges::is_sorted(captions, precedes)) std::ranges::stable_sort(captions, precedes);
}

MediaTime BZ_CMTimeFloorToSampleDuration(MediaTime time, MediaTime sampleDuration) {
  return onGrid(time, sampleDuration, platform::Rounding::Down);
}

MediaTime BZ_CMTimeRoundToSampleDuration(MediaTime time, MediaTime sampleDuration) {
  return onGrid(time, sampleDuration, platform::Rounding::Nearest);
}

}  // namespace brisal
