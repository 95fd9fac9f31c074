/*
 * Presents a caption's one stored time range as start, end and duration timecodes, once through
 * the set's offset timecode and once at the source's frame rate, with strings made from both.
 * Getters read timeRange() and convert it, so no timecode is held here. The setters convert back
 * and end in setTimeRange(), the one place in this code that edits the range. Validators correct a
 * proposed value and accept it. describeTimes() binds the property names to these methods and
 * declares which properties change along with others.
 */
#include <tramoui/captions/caption_change.h>
#include <tramoui/captions/caption_clock.h>
#include <tramoui/captions/caption_set.h>
#include <tramoui/jobs/job.h>

namespace tramoui {
namespace {

using Timecode = BZCaption::Timecode;
using Kind = SourceTimecodeKind;
using Text = std::optional<std::string>;

// Empty and invalid timecodes both count as zero. A setter that does not check its argument first
// therefore writes zero: an empty start given to setKRStartTimecode() moves the caption to zero
// and keeps its duration.
MediaTime timeOf(const Timecode& timecode) {
  return timecode && timecode->isValid() ? timecode->timeValue() : MediaTime::zero();
}

// Corrects the value in place and returns true, so a validator built on it never refuses. With a
// lowest of 5 s, a value of 3 s becomes 5 s and one of 7 s stays. Without a lowest the value is
// left as it is.
bool raiseTo(Timecode& value, const Timecode& lowest) {
  if (lowest && timeOf(value) < timeOf(lowest)) value = lowest;
  return true;
}

bool raiseToZero(Timecode& duration) {
  // An empty duration counts as zero in timeOf(), so it never gets here and the dereference has a
  // value to work on.
  if (timeOf(duration) < MediaTime::zero()) duration = duration->atTime(MediaTime::zero());
  return true;
}

}  // namespace

// Dependencies run in steps: timeRange affects KRTimeRange, which in turn affects the timecodes
// and strings. A new property derived from the range has to be listed here as well, or its
// observers are not told when the range changes.
void BZCaption::describeTimes(ClassBuilder<BZCaption>& table) {
  table.property("timeRange", &Self::timeRange, &Self::setTimeRange)
      .property("KRTimeRange", &Self::KRTimeRange, &Self::setKRTimeRange)
      .property("KRIsActive", &Self::KRIsActive)
      .property("KRStartTimecode", &Self::KRStartTimecode, &Self::setKRStartTimecode)
      .property("KREndTimecode", &Self::KREndTimecode, &Self::setKREndTimecode)
      .validator("KREndTimecode", &Self::validateKREndTimecode)
      .property("KRDurationTimecode", &Self::KRDurationTimecode, &Self::setKRDurationTimecode)
      .validator("KRDurationTimecode", &Self::validateKRDurationTimecode)
      .property("KRStartTimecodeString", &Self::KRStartTimecodeString)
      .property("KREndTimecodeString", &Self::KREndTimecodeString)
      .property("KRDurationTimecodeString", &Self::KRDurationTimecodeString)
      .property("KRStartTimecodeUsingSourceFrameRate", &Self::KRStartTimecodeUsingSourceFrameRate,
                &Self::setKRStartTimecodeUsingSourceFrameRate)
      .property("KRBeginTimecodeUsingSourceFrameRate", &Self::KRBeginTimecodeUsingSourceFrameRate,
                &Self::setKRBeginTimecodeUsingSourceFrameRate)
      .validator("KRBeginTimecodeUsingSourceFrameRate",
                 &Self::validateKRBeginTimecodeUsingSourceFrameRate)
      .property("KREndTimecodeUsingSourceFrameRate", &Self::KREndTimecodeUsingSourceFrameRate,
                &Self::setKREndTimecodeUsingSourceFrameRate)
      .validator("KREndTimecodeUsingSourceFrameRate",
                 &Self::validateKREndTimecodeUsingSourceFrameRate)
      .property("KRDurationTimecodeUsingSourceFrameRate",
                &Self::KRDurationTimecodeUsingSourceFrameRate,
                &Self::setKRDurationTimecodeUsingSourceFrameRate)
      .validator("KRDurationTimecodeUsingSourceFrameRate",
                 &Self::validateKRDurationTimecodeUsingSourceFrameRate)
      .property("KRStartTimecodeStringUsingSourceFrameRate",
                &Self::KRStartTimecodeStringUsingSourceFrameRate)
      .property("KREndTimecodeStringUsingSourceFrameRate",
                &Self::KREndTimecodeStringUsingSourceFrameRate)
      .property("KRDurationTimecodeStringUsingSourceFrameRate",
                &Self::KRDurationTimecodeStringUsingSourceFrameRate)
      .affectedBy("KRTimeRange", {"timeRange"})
      .affectedBy({"KRStartTimecode", "KREndTimecode", "KRDurationTimecode",
                   "KRStartTimecodeString", "KREndTimecodeString", "KRDurationTimecodeString",
                   "KRBeginTimecodeUsingSourceFrameRate"},
                  {"KRTimeRange"})
      .affectedBy(
          {"KRStartTimecodeUsingSourceFrameRate", "KREndTimecodeUsingSourceFrameRate",
           "KRDurationTimecodeUsingSourceFrameRate", "KRStartTimecodeStringUsingSourceFrameRate",
           "KREndTimecodeStringUsingSourceFrameRate",
           "KRDurationTimecodeStringUsingSourceFrameRate"},
          {"KRTimeRange", "captionSet.job.hasSource"})
      .affectedBy("KRIsActive",
                  {"captionSet.job.hasSource", "captionSet.job.inTime", "captionSet.job.outTime"});
}

const ZQTimecodeFormatter& BZCaption::KRTimecodeFormatter() {
  // Built on the first call, which C++ makes thread-safe for a local static, and then shared by
  // all callers as const.
  static const ZQTimecodeFormatter formatter = [] {
    ZQTimecodeFormatter made;
    made.setTimecodeFormat(ZQTimecodeFormatter::Format::Frames);
    made.setAllowsNegativeValues(true);
    return made;
  }();
  return formatter;
}

// The aspect given here is what KRCaptionValidator::captionDidChange() looks for before it drops
// its cached captions, groups and results. A range written by another route would have to announce
// the same aspect.
void BZCaption::setTimeRange(TimeRange range) {
  edit(CaptionAspect::TimeRange, [&](brisal::Caption& caption) { caption.timeRange = range; });
}

bool BZCaption::KRIsActive() const {
  const auto set = captionSet();
  const auto job = set ? set->jobForTiming() : nullptr;
  // Without a job, or with a job that has no source, there are no in and out points to apply and
  // the caption counts as active. Otherwise the whole range is tested, not just its start.
  return !job || !job->hasSource() ||
         TimeRange::between(job->inTime(), job->outTime()).contains(timeRange());
}

Timecode BZCaption::KRTimecodeFromCaptionTime(MediaTime time) const {
  const auto set = captionSet();
  const Timecode offset = set ? set->offsetTimecode() : std::nullopt;
  // Empty when the caption has no set or the set has no offset timecode. Start, end and duration
  // all pass through here, so they become empty together.
  return offset ? Timecode(offset->atTime(time)) : std::nullopt;
}

Timecode BZCaption::KRStartTimecode() const {
  return KRTimecodeFromCaptionTime(timeRange().start);
}

void BZCaption::setKRStartTimecode(const Timecode& start) {
  // Moves the caption without changing its length: 10–14 s with a new start of 12 s becomes 12–16
  // s. The duration is read inside the callback, so it is the one in force when the edit is made.
  moveInSet([&] { setTimeRange({timeOf(start), timeRange().duration}); });
}

Timecode BZCaption::KREndTimecode() const {
  return KRTimecodeFromCaptionTime(timeRange().end());
}

void BZCaption::setKREndTimecode(const Timecode& end) {
  // Keeps the start and lets the duration follow: 10–14 s with an end of 13 s becomes 10–13 s. The
  // order of start and end is looked after by validateKREndTimecode(), not here.
  setTimeRange(TimeRange::between(timeRange().start, timeOf(end)));
}

bool BZCaption::validateKREndTimecode(Timecode& end, Error*) const {
  return raiseTo(end, KRStartTimecode());
}

Timecode BZCaption::KRDurationTimecode() const {
  return KRTimecodeFromCaptionTime(timeRange().duration);
}

void BZCaption::setKRDurationTimecode(const Timecode& duration) {
  setTimeRange({timeRange().start, timeOf(duration)});
}

bool BZCaption::validateKRDurationTimecode(Timecode& duration, Error*) const {
  return raiseToZero(duration);
}

Text BZCaption::KRStartTimecodeString() const {
  return CaptionClock::format(KRStartTimecode());
}

Text BZCaption::KREndTimecodeString() const {
  return CaptionClock::format(KREndTimecode());
}

Text BZCaption::KRDurationTimecodeString() const {
  return CaptionClock::format(KRDurationTimecode());
}

Timecode BZCaption::KRSourceTimecodeFromCaptionTime(MediaTime time, Kind kind) const {
  // The temporary that captionSet() returns lives until the whole expression is done, so the raw
  // pointer stays good for the call. Storing the clock in a variable would need a set pointer held
  // beside it.
  return CaptionClock(captionSet().get()).sourceTimecode(time, kind);
}

MediaTime BZCaption::KRCaptionTimeFromSourceTimecode(const Timecode& time, Kind kind) const {
  return CaptionClock(captionSet().get()).captionTime(time, kind);
}

Timecode BZCaption::KRStartTimecodeUsingSourceFrameRate() const {
  return KRSourceTimecodeFromCaptionTime(timeRange().start, Kind::Start);
}

void BZCaption::setKRStartTimecodeUsingSourceFrameRate(const Timecode& start) {
  const MediaTime time = KRCaptionTimeFromSourceTimecode(start, Kind::Start);
  // Unlike setKRStartTimecode(), an empty start or one that converts to an invalid time leaves the
  // caption where it is, instead of sending it to zero.
  if (start && time.isValid()) moveInSet([&] { setTimeRange({time, timeRange().duration}); });
}

Timecode BZCaption::KRBeginTimecodeUsingSourceFrameRate() const {
  return KRStartTimecodeUsingSourceFrameRate();
}

void BZCaption::setKRBeginTimecodeUsingSourceFrameRate(const Timecode& begin) {
  const MediaTime time = KRCaptionTimeFromSourceTimecode(begin, Kind::Start);
  if (!begin || !time.isValid()) return;
  // Trims the front of the caption while the end stays: 10–14 s with a begin of 12 s becomes 12–14
  // s, where setting the start would give 12–16 s.
  moveInSet([&] { setTimeRange(TimeRange::between(time, timeRange().end())); });
}

bool BZCaption::validateKRBeginTimecodeUsingSourceFrameRate(Timecode& begin, Error*) const {
  const Timecode end = KREndTimecodeUsingSourceFrameRate();
  // A begin after the end is pulled back to the end, which leaves a duration of zero rather than a
  // negative one. Without an end timecode there is nothing to compare with and the value passes
  // unchanged.
  if (end && timeOf(begin) > timeOf(end)) begin = end;
  return true;
}

Timecode BZCaption::KREndTimecodeUsingSourceFrameRate() const {
  return KRSourceTimecodeFromCaptionTime(timeRange().end(), Kind::End);
}

void BZCaption::setKREndTimecodeUsingSourceFrameRate(const Timecode& end) {
  // The kind has to match the one in the getter, so that a value read and written back is
  // converted by the same rule in both directions.
  const MediaTime time = KRCaptionTimeFromSourceTimecode(end, Kind::End);
  if (end && time.isValid()) setTimeRange(TimeRange::between(timeRange().start, time));
}

bool BZCaption::validateKREndTimecodeUsingSourceFrameRate(Timecode& end, Error*) const {
  return raiseTo(end, KRStartTimecodeUsingSourceFrameRate());
}

Timecode BZCaption::KRDurationTimecodeUsingSourceFrameRate() const {
  return KRSourceTimecodeFromCaptionTime(timeRange().duration, Kind::Duration);
}

void BZCaption::setKRDurationTimecodeUsingSourceFrameRate(const Timecode& duration) {
  // The check matters because setKRDurationTimecode() would turn an empty or invalid duration into
  // zero and so collapse the caption.
  if (duration && duration->isValid()) setKRDurationTimecode(duration);
}

bool BZCaption::validateKRDurationTimecodeUsingSourceFrameRate(Timecode& duration, Error*) const {
  return raiseToZero(duration);
}

// KRCaptionValidator also uses this string as the position in front of the description of an error
// about a single caption.
Text BZCaption::KRStartTimecodeStringUsingSourceFrameRate() const {
  return CaptionClock::format(KRStartTimecodeUsingSourceFrameRate());
}

Text BZCaption::KREndTimecodeStringUsingSourceFrameRate() const {
  return CaptionClock::format(KREndTimecodeUsingSourceFrameRate());
}

Text BZCaption::KRDurationTimecodeStringUsingSourceFrameRate() const {
  return CaptionClock::format(KRDurationTimecodeUsingSourceFrameRate());
}

}  // namespace tramoui
