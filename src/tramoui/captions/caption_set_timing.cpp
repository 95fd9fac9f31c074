/*
 * Keeps the offset and the caption times on the frames of the job that times the set. A new start
 * of the set's own job sets off both conversions, which take the rate and the frame length from
 * the start of the job that jobForTiming picks. The offset is settled lazily: reading it may fill
 * in a default or change its rate. A new offset moves the captions in one write to the engine,
 * between the change reports of each caption.
 */
#include <utility>

#include <tramoui/captions/caption_change.h>
#include <tramoui/captions/caption_set.h>
#include <tramoui/captions/caption_validator.h>
#include <tramoui/captions/itt_document.h>
#include <tramoui/delivery/job_production.h>
#include <tramoui/engine/tramo/caption_set.h>
#include <tramoui/jobs/job.h>

namespace tramoui {

using namespace platform;

namespace {

using ustrel::CTimeCode;
using Set = tramo::CCaptionSet;

// Invalid without a timing job, and when its source is not there.
CTimeCode sourceStart(const KRCaptionSet& set) {
  const auto job = set.jobForTiming();
  return job ? job->startTime() : CTimeCode();
}

CTimeCode atRateOf(CTimeCode model, const CTimeCode& offset) {
  // The result has the rate of `model` and the time of `offset`: 3600 s at 25 frames a second is
  // frame 90000.
  model.setFromTime(offset.seconds());
  return model;
}

CTimeCode zeroOfTimedTextFile(const std::optional<URL>& url) {
  if (!url || !equalsIgnoringASCIICase(url->pathExtension(), "itt")) return {};
  const auto document = KRITTDocument::initWithContentsOfURL(*url);
  if (!document || document->timeBase() != KRITTDocument::TimeBase::SMPTE) return {};
  const auto zero = document->zeroTimecode();
  return zero ? tramo::ProTimeCodeToCTimeCode(*zero) : CTimeCode();
}

// Two sources that start at the same time may still count in frames of different lengths, and the
// captions keep to the frames of their source.
bool isSameFrame(const Value& before, const Value& after) {
  return before == after && before.as<MediaTime>().timescale() == after.as<MediaTime>().timescale();
}

}  // namespace

std::shared_ptr<TramoJob> KRCaptionSet::jobForTiming() const {
  auto owner = job();
  const auto production = owner && owner->isPrimaryVideo() ? owner->batch() : nullptr;
  return production ? production->primaryVideoToUseAsSourceOfCaptionTimeInfo() : owner;
}

void KRCaptionSet::timingJobMayHaveChanged() {
  for (const auto& validator : validators()) validator->timingMayHaveChanged();
}

void KRCaptionSet::startObservingJob() {
  const auto owner = job();
  if (!owner) return;
  using enum ObservingOptions;
  // Initial runs the block at once, so the captions are fitted to a start that is already known
  // and not only to later ones.
  jobObservation_ = owner->observe("start", New | Old | Initial, [this](const Change& change) {
    if (isSameFrame(change.oldValue, change.newValue)) return;
    const auto self = retain(this);
    convertCaptionTimeRangesToSourceFrameRate(captions(), true);
    convertOffsetTimecodeToSourceFrameRate();
  });
}

CTimeCode KRCaptionSet::defaultOffset() const {
  // The source comes first, then the zero of a timed text file, then NTSC. Other formats get an
  // invalid offset, and offsetTime asks again at the next read.
  if (const auto timing = jobForTiming()) return timing->startTime().atFrame(0);
  const bool isTimedText = format() == CaptionSetFormat::SonvexTimedText;
  if (!isTimedText && !isClosedCaption()) return {};
  const CTimeCode ofFile = isTimedText ? zeroOfTimedTextFile(URL()) : CTimeCode();
  return ofFile.isValid() ? ofFile : CTimeCode(CTimeCode::k_rate_NTSC, true);
}

CTimeCode KRCaptionSet::offsetTime() const {
  return read({}, [&](Set& set) {
    if (!set.offset.isValid()) return set.offset = defaultOffset();
    const CTimeCode start = sourceStart(*this);
    if (start.isValid() && start.rate() != set.offset.rate()) {
      set.offset = atRateOf(start, set.offset);
    }
    return set.offset;
  });
}

void KRCaptionSet::setOffsetTimecode(const Timecode& offset) {
  const auto self = retain(this);
  // Has to be read before the new offset is stored. From 3600 s to 3601 s at timescale 30 the
  // delta is 108030/30 - 108000/30, one second. Without a valid old offset the captions move by
  // the whole new one.
  const MediaTime old = offsetTime().getCMTime();
  const MediaTime time = offset && offset->isValid() ? offset->timeValue() : MediaTime::zero();
  setCaptionSetOffset(offset);
  setCaptionOffsetDelta(old.isValid() ? time.convertedTo(old.timescale()) - old : time);
}

void KRCaptionSet::setCaptionSetOffset(const Timecode& offset) {
  store("captionSetOffset", &Set::offset,
        offset ? tramo::ProTimeCodeToCTimeCode(*offset) : CTimeCode());
}

void KRCaptionSet::setCaptionOffsetDelta(MediaTime delta) {
  if (!delta.isValid() || delta == MediaTime::zero()) return;
  const auto self = retain(this);
  const BZCaption::List shifted = captions();
  beginTransaction();
  for (const BZCaption::Ref& caption : shifted) {
    // The engine moves all captions in one write, past their own setters, so their changes are
    // reported here, before and after it.
    captionWillChange({*caption, CaptionAspect::TimeRange});
    caption->willChangeValueForKey("timeRange");
  }
  write([&](Set& set) { set.setCaptionOffsetDelta(delta); });
  for (const BZCaption::Ref& caption : shifted) {
    caption->_setKRDisplayCaption(nullptr);
    caption->didChangeValueForKey("timeRange");
    captionDidChange({*caption, CaptionAspect::TimeRange});
  }
  endTransaction();
}

void KRCaptionSet::convertCaptionTimeRangesToSourceFrameRate(const BZCaption::List& captions,
                                                             bool usesTransaction) {
  const MediaTime frame = sourceStart(*this).frameDuration();
  if (!frame.isValid()) return;
  const auto self = retain(this);
  if (usesTransaction) beginTransaction();
  // The flag keeps captionWillChange from clearing the URL. Its earlier value comes back before
  // the transaction ends, so that an edit made in answer to the post is not taken for a
  // conversion.
  const bool wasConverting = std::exchange(isConvertingCaptionTimes_, true);
  for (const BZCaption::Ref& caption : captions) {
    const TimeRange range = caption->timeRange();
    // At 25 frames a second a start of 1.03 s becomes 1.00 s and a duration of 1.99 s becomes 1.96
    // s. The end is then 2.96 s, although the old end of 3.02 s would floor to 3.00 s.
    caption->setKRTimeRange({brisal::BZ_CMTimeFloorToSampleDuration(range.start, frame),
                             brisal::BZ_CMTimeFloorToSampleDuration(range.duration, frame)});
  }
  isConvertingCaptionTimes_ = wasConverting;
  if (usesTransaction) endTransaction();
}

void KRCaptionSet::convertOffsetTimecodeToSourceFrameRate() {
  const CTimeCode start = sourceStart(*this);
  // Taken as stored, since offsetTime would fill in a default or change the rate by itself.
  const CTimeCode offset = stored(&Set::offset);
  if (!start.isValid() || !offset.isValid()) return;
  setOffsetTimecode(tramo::ProTimeCode_FromCTimeCode(atRateOf(start, offset)));
}

void KRCaptionSet::udpateCaptionTimingInfo() {
  const auto self = retain(this);
  convertOffsetTimecodeToSourceFrameRate();
  convertCaptionTimeRangesToSourceFrameRate(captions(), true);
}

}  // namespace tramoui
