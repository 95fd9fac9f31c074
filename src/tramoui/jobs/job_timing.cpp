/*
 * Reads and sets a job's in and out points, and works out the start, length and end of its source.
 * The points live in the engine job and count frames from the start of the source, so the absolute
 * variants add the media's own start frame. The frame and time code setters for the points meet in
 * setInFrameOutFrame(), which tells observers and drops results that depended on the old range.
 * Start and duration are loaded together on first need and kept in start_ and duration_.
 */
#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/source_access.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace source_access;
using tramo::ProTimeCode_FromCTimeCode;

// The default argument is evaluated at the call, so a failure is reported under the name of the
// calling method, such as inFrame. An empty time code is returned then.
CTimeCode inPoint(const TramoJob& job, const char* operation = __builtin_FUNCTION()) {
  return guarded({&job, operation}, {}, [&] { return job.jobRef()->inPoint(); });
}

CTimeCode outPoint(const TramoJob& job, const char* operation = __builtin_FUNCTION()) {
  return guarded({&job, operation}, {}, [&] { return job.jobRef()->outPoint(); });
}

CTimeCode movedBy(const CTimeCode& time, Wide frames) {
  // The sum is made in the wide type and then clamped, so an extreme frame number stops at the
  // limit instead of overflowing.
  return time.atFrame(saturate<int64_t>(time.frameNumber() + frames));
}

uint64_t frameOf(const std::optional<ZQTimecode>& timeCode) {
  // A missing time code counts as frame 0.
  return timeCode ? saturate<uint64_t>(tramo::ProTimeCodeToCTimeCode(*timeCode).frameNumber()) : 0;
}

std::optional<ZQTimecode> absolute(const TramoJob& job, const CTimeCode& point,
                                   const char* operation = __builtin_FUNCTION()) {
  const auto fromStart = [&](const CMedia& media) {
    return ProTimeCode_FromCTimeCode(movedBy(point, media.startTimeCode().frameNumber()));
  };
  return readMedia(job, std::nullopt, fromStart, operation);
}

}  // namespace

void TramoJob::describeTiming(ClassBuilder<TramoJob>& table) {
  // The affectedBy lists make observers of derived values hear of a new source. Those read from
  // the media also follow validationErrors.
  table.property("inFrame", &Self::inFrame, &Self::setInFrame)
      .property("outFrame", &Self::outFrame, &Self::setOutFrame)
      .property("inTimeCode", &Self::inTimeCode, &Self::setInTimeCode)
      .property("outTimeCode", &Self::outTimeCode, &Self::setOutTimeCode)
      .property("inOutDurationTimeCode", &Self::inOutDurationTimeCode)
      .property("inTime", &Self::inTime)
      .property("outTime", &Self::outTime)
      .property("inOutTimeRange", &Self::inOutTimeRange)
      .property("absoluteInTimeCode", &Self::absoluteInTimeCode)
      .property("absoluteOutTimeCode", &Self::absoluteOutTimeCode)
      .property("startTime", &Self::startTime, &Self::setStartTime)
      .property("startTimeCode", &Self::startTimeCode, &Self::setStartTimeCode)
      .property("endTimeCode", &Self::endTimeCode)
      .property("start", &Self::start)
      .property("end", &Self::end)
      .property("duration", &Self::duration)
      .property("durationFrames", &Self::durationFrames)
      .property("sourceDuration", &Self::sourceDuration)
      .property("durationTimeCode", &Self::durationTimeCode)
      .property("durationString", &Self::durationString)
      .affectedBy({"inFrame", "outFrame", "inTimeCode", "outTimeCode"}, {"sourceURL"})
      .affectedBy({"inOutTimeRange", "durationFrames", "startTime", "duration", "startTimeCode",
                   "endTimeCode", "durationTimeCode", "durationString", "start", "end"},
                  {"sourceURL", "validationErrors"});
}

uint64_t TramoJob::inFrame() const {
  return saturate<uint64_t>(inPoint(*this).frameNumber());
}

void TramoJob::setInFrame(uint64_t frame) {
  // Setting the present frame again does nothing, so observers are not told of it.
  if (frame != inFrame()) setInFrameOutFrame(frame, outFrame());
}

uint64_t TramoJob::outFrame() const {
  return saturate<uint64_t>(outPoint(*this).frameNumber());
}

void TramoJob::setOutFrame(uint64_t frame) {
  if (frame != outFrame()) setInFrameOutFrame(inFrame(), frame);
}

void TramoJob::setInFrameOutFrame(uint64_t in, uint64_t out) {
  const auto self = retain(this);
  std::vector<std::string_view> keys;
  // Only the keys of a point that really moves are announced. Time codes, times and absolute
  // values follow from the frame, so they go with it.
  if (in != inFrame()) keys = {"inFrame", "inTimeCode", "inTime", "absoluteInTimeCode"};
  if (out != outFrame()) {
    keys.insert(keys.end(), {"outFrame", "outTimeCode", "outTime", "absoluteOutTimeCode"});
  }

  // Observers must be told before the write, while the old values can still be read.
  for (const std::string_view key : keys) willChangeValueForKey(key);
  write([&](CJob& job) {
    // Each point keeps its own time base and only its frame number changes.
    job.setSourceInOutPoints(job.inPoint().atFrame(saturate<int64_t>(in)),
                             job.outPoint().atFrame(saturate<int64_t>(out)));
  });
  // Results are dropped before the keys are closed, so an observer that reads back does not get
  // one made for the old range.
  forgetResultsOf({JobInput::Range});
  // The keys are closed in reverse, so that the notifications nest properly.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) didChangeValueForKey(*key);
  sourcePropertyDidChange();
}

std::optional<ZQTimecode> TramoJob::inTimeCode() const {
  return ProTimeCode_FromCTimeCode(inPoint(*this));
}

void TramoJob::setInTimeCode(const std::optional<ZQTimecode>& in) {
  // Null leaves the in point where it is.
  setInFrameOutFrame(in ? frameOf(in) : inFrame(), outFrame());
}

std::optional<ZQTimecode> TramoJob::outTimeCode() const {
  return ProTimeCode_FromCTimeCode(outPoint(*this));
}

void TramoJob::setOutTimeCode(const std::optional<ZQTimecode>& out) {
  setInFrameOutFrame(inFrame(), out ? frameOf(out) : outFrame());
}

void TramoJob::setInTimeCodeOutTimeCode(const std::optional<ZQTimecode>& in,
                                        const std::optional<ZQTimecode>& out) {
  // Unlike in the single setters, null here moves the point to frame 0.
  setInFrameOutFrame(frameOf(in), frameOf(out));
}

std::optional<ZQTimecode> TramoJob::inOutDurationTimeCode() const {
  // Both points belong to the range, hence the added one: in 10 and out 19 make 10 frames. The
  // wide type keeps an out point before the in point from wrapping round: in 10 and out 5 give -4.
  return ProTimeCode_FromCTimeCode(
      inPoint(*this).atFrame(saturate<int64_t>(Wide{outFrame()} - inFrame() + 1)));
}

MediaTime TramoJob::inTime() const {
  return inPoint(*this).getCMTime();
}

MediaTime TramoJob::outTime() const {
  return outPoint(*this).getCMTime();
}

TimeRange TramoJob::inOutTimeRange() const {
  if (!sourceExists()) return {};
  // The range ends where the out frame ends, not where it begins. At 25 frames per second, in 0
  // and out 24 give 0.96 s plus 0.04 s, a full second.
  return TimeRange::between(inTime(), outTime() + outPoint(*this).frameDuration());
}

std::optional<ZQTimecode> TramoJob::absoluteInTimeCode() const {
  return absolute(*this, inPoint(*this));
}

std::optional<ZQTimecode> TramoJob::absoluteOutTimeCode() const {
  return absolute(*this, outPoint(*this));
}

CTimeCode TramoJob::cachedSourceTime(const CTimeCode& cached, const char* operation) const {
  if (!sourceExists()) return {};
  // cached must refer to start_ or duration_ itself, not to a copy, because loading fills both
  // members and the new value is then returned through this reference. After a failed load it
  // stays invalid, and the next call tries again.
  if (!cached.isValid()) {
    guarded({this, operation},
            [&] { duration_ = CVideoUtilities::getMediaDuration(jobRef()->sourceURL, &start_); });
  }
  return cached;
}

CTimeCode TramoJob::startTime() const {
  return cachedSourceTime(start_);
}

CTimeCode TramoJob::duration() const {
  return cachedSourceTime(duration_);
}

void TramoJob::setStartTime(const CTimeCode& start) {
  const auto change = changing("startTime");
  CURL url = engineURL(*this);
  if (!url) return;
  // An invalid time code gives the source its own start back.
  url.setQueryParameterValue(
      CVideoUtilities::kStartTCTag,
      start.isValid() ? std::optional(start.toArchiveString()) : std::nullopt);
  // The start is carried as a parameter of the source's URL, so changing it means switching to a
  // variant of the same source.
  setVariantOfSource(url);
  if (!start.isValid()) return;
  // The points are rebuilt from the new start and keep their frame numbers, so the same frames
  // stay selected.
  write([&](CJob& job) {
    job.setSourceInOutPoints(start.atFrame(job.inPoint().frameNumber()),
                             start.atFrame(job.outPoint().frameNumber()));
  });
}

std::optional<ZQTimecode> TramoJob::startTimeCode() const {
  return ProTimeCode_FromCTimeCode(startTime());
}

void TramoJob::setStartTimeCode(const std::optional<ZQTimecode>& start) {
  const auto change = changing("startTimeCode");
  // Null becomes an invalid time code, which setStartTime() takes as a request for the source's
  // own start.
  setStartTime(start ? tramo::ProTimeCodeToCTimeCode(*start) : CTimeCode());
}

std::optional<ZQTimecode> TramoJob::endTimeCode() const {
  const CTimeCode length = duration();
  if (!length.isValid()) return std::nullopt;
  // The end is the last frame, not the one after it: start frame 100 with a length of 50 ends at
  // 149.
  return ProTimeCode_FromCTimeCode(movedBy(startTime(), Wide{length.frameNumber()} - 1));
}

uint64_t TramoJob::durationFrames() const {
  // Asks the media itself rather than the cached duration, and gives 0 if it cannot be read.
  return readMedia(*this, 0, [](const CMedia& media) {
    return saturate<uint64_t>(media.duration().frameNumber());
  });
}

std::optional<ZQTimecode> TramoJob::durationTimeCode() const {
  return ProTimeCode_FromCTimeCode(duration());
}

std::string TramoJob::durationString() const {
  const auto length = durationTimeCode();
  if (!length) return "";
  ZQTimecodeFormatter formatter;
  // Without video there are no frames to count, so the length is shown in seconds.
  formatter.setTimecodeFormat(hasVideo() ? ZQTimecodeFormatter::Format::Frames
                                         : ZQTimecodeFormatter::Format::Seconds);
  return formatter.stringForObjectValue(*length);
}

}  // namespace tramoui
