/*
 * Places, orders and times captions, using free functions that share no state. compareCaptions()
 * defines the order that sortCaptions() applies. frameSpansOf() turns time ranges into whole
 * frames, first one caption at a time and then in order of their ends.
 */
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
  // Cells break a tie only between two CEA608 captions. Others that start together count as
  // equivalent, and the stable sort leaves them in their given order.
  if (std::is_neq(byStart) || !haveCells) return byStart;
  return std::pair(a.region.cellY, a.region.cellX) <=> std::pair(b.region.cellY, b.region.cellX);
}

void sortCaptions(Captions& captions) {
  const auto precedes = [](const Caption& a, const Caption& b) {
    return std::is_lt(compareCaptions(a, b));
  };
  if (!std::ranges::is_sorted(captions, precedes)) std::ranges::stable_sort(captions, precedes);
}

std::vector<std::optional<FrameSpan>> frameSpansOf(const Captions& captions,
                                                   MediaTime frameDuration) {
  constexpr int64_t kLimit = INT32_MAX;
  const auto frameAt = [&](MediaTime time) {
    return std::clamp(time.countOf(frameDuration, platform::Rounding::Nearest), -kLimit, kLimit);
  };
  std::vector<std::optional<FrameSpan>> spans(captions.size());
  if (!frameDuration.isValid() || frameDuration <= MediaTime::zero()) return spans;
  std::vector<size_t> byEnd;
  for (size_t i = 0; i < captions.size(); ++i) {
    const TimeRange& range = captions[i].timeRange;
    // The entry stays empty, so results keep the indexes of the captions, and byEnd lists filled
    // entries only.
    if (!range.isValid()) continue;
    const int64_t start = frameAt(range.start);
    const int64_t end = frameAt(range.end());
    // With frames of 1/25 s, a caption from 1.00 s to 1.01 s has both ends at frame 25; it becomes
    // 25 to 26 and counts as stretched.
    spans[i] = {start, std::max(end, start + 1), end <= start};
    byEnd.push_back(i);
  }
  // A stretched end can pass that of a caption which ends in the same frame, or one later.
  std::ranges::stable_sort(byEnd, {}, [&](size_t i) { return captions[i].timeRange.end(); });
  int64_t latest = -kLimit;
  for (const size_t i : byEnd) {
    FrameSpan& span = *spans[i];
    // If that caption is followed by one from 0.40 s to 1.012 s, the second would be 10 to 25 and
    // is moved to 10 to 26.
    if (span.end < latest) span = {span.start, latest, true};
    latest = span.end;
  }
  return spans;
}

MediaTime BZ_CMTimeFloorToSampleDuration(MediaTime time, MediaTime sampleDuration) {
  return onGrid(time, sampleDuration, platform::Rounding::Down);
}

MediaTime BZ_CMTimeRoundToSampleDuration(MediaTime time, MediaTime sampleDuration) {
  return onGrid(time, sampleDuration, platform::Rounding::Nearest);
}

}  // namespace brisal
