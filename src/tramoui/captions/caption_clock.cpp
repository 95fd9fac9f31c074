/*
 * Converts between caption time and time codes counted from the start of the timing job's source.
 * The constructor settles whether there is a source and which time code serves as model; without a
 * set there is neither.
 */
#include <tramoui/captions/caption_clock.h>
#include <tramoui/captions/caption_set.h>
#include <tramoui/jobs/job.h>

namespace tramoui {

CaptionClock::CaptionClock(const KRCaptionSet* set) {
  if (!set) return;
  const auto job = set->jobForTiming();
  hasSource_ = job && job->hasSource();
  if (hasSource_) start_ = job->startTime();
  model_ = hasSource_ ? tramo::ProTimeCode_FromCTimeCode(start_) : set->offsetTimecode();
}

// With a source that starts at 3600 s, caption time 2 s becomes 3602 s, while a duration stays 2
// s.
BZCaption::Timecode CaptionClock::sourceTimecode(MediaTime time, SourceTimecodeKind kind) const {
  if (!model_) return std::nullopt;
  const bool countsFromStart = hasSource_ && kind != SourceTimecodeKind::Duration;
  return model_->atTime(countsFromStart ? time + start_.getCMTime() : time);
}

MediaTime CaptionClock::captionTime(const BZCaption::Timecode& timecode,
                                    SourceTimecodeKind kind) const {
  const MediaTime time = timecode ? timecode->timeValue() : MediaTime::zero();
  if (!hasSource_ || kind == SourceTimecodeKind::Duration) return time;
  // Rounds while the time still counts from the source's zero, then subtracts the start.
  return brisal::BZ_CMTimeRoundToSampleDuration(time, start_.frameDuration()) - start_.getCMTime();
}

std::optional<std::string> CaptionClock::format(const BZCaption::Timecode& timecode) {
  if (!timecode) return std::nullopt;
  return BZCaption::KRTimecodeFormatter().stringForObjectValue(*timecode);
}

}  // namespace tramoui
