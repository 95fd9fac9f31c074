/*
 * Converts positions between media time, label fields, audio samples and text. A mode selects a
 * rate from a table and starts at zero, and the functions that take a time then move that position
 * to the nearest frame. In custom mode the position carries its own rate, and a flag tells samples
 * from frames. Changing the mode keeps the label, not the time.
 */
#include <cstdlib>

#include <tramoui/engine/selvo/timecode.h>
#include <tramoui/platform/format.h>

namespace selvo {
namespace {

using platform::MediaTime;
using platform::Rounding;
using platform::saturate;
using ustrel::CTimeCode;

struct Numbering {
  CTimeCode::CRate rate;
  bool dropsFrames = false;
};

// By mode.
constexpr Numbering kNumberings[] = {
    {CTimeCode::k_rate_24p},
    {CTimeCode::k_rate_24p},
    {CTimeCode::k_rate_FILM},
    {CTimeCode::k_rate_PAL},
    {CTimeCode::k_rate_NTSC},
    {CTimeCode::k_rate_NTSC},
    {CTimeCode::k_rate_NTSC, true},
    {{30, 1}},
    {CTimeCode::k_rate_50p},
    {CTimeCode::k_rate_60p},
    {CTimeCode::k_rate_60p},
    {CTimeCode::k_rate_60p, true},
    {{60, 1}},
    {{90, 1}},
    {{100, 1}},
    {{120, 1}},
};

CTimeCode zeroIn(TimecodeMode mode) {
  // The mode's number is the row, so the table must follow the order of the enumeration:
  // NTSCDropFrame is 6 and finds the NTSC rate with dropped frames. Custom and Invalid lie past
  // the 16 rows and get no rate, as does a negative number, which becomes huge as a size_t.
  const auto index = static_cast<size_t>(mode);
  if (index >= std::size(kNumberings)) return {};
  return CTimeCode(kNumberings[index].rate, kNumberings[index].dropsFrames);
}

}  // namespace

ZQTimecode::ZQTimecode(TimecodeMode mode) : mode_(mode), position_(zeroIn(mode)) {}

ZQTimecode ZQTimecode::initWithTime(MediaTime time, TimecodeMode mode) {
  return ZQTimecode(mode).atTime(time);
}

ZQTimecode ZQTimecode::initWithTime(MediaTime time, MediaTime frameDuration, bool dropFrame) {
  ZQTimecode timecode(TimecodeMode::Custom);
  // The rate is the frame duration turned over: 1001/30000 of a second gives 30000/1001 frames per
  // second.
  timecode.position_ = CTimeCode(
      {saturate<int32_t>(frameDuration.timescale()), saturate<int32_t>(frameDuration.value())},
      dropFrame);
  return timecode.atTime(time);
}

ZQTimecode ZQTimecode::initWithTimecodeNumberValue(double value, TimeRate timeRate,
                                                   TimecodeMode mode, uint32_t audioFrameRate) {
  // Treats each sample as one frame at the audio rate. A value in seconds replaces this position
  // on the next line.
  CTimeCode samples({saturate<int32_t>(audioFrameRate), 1}, false, saturate<int64_t>(value));
  if (timeRate == TimeRate::ZQTimecodeUseSeconds) samples.setFromTime(value, true);
  // Any other mode goes by way of time and loses the samples: 48000 samples at 48000 per second
  // are 1 second, which is frame 25 in PAL25.
  if (mode != TimecodeMode::Custom) return initWithTime(samples.getCMTime(), mode);
  ZQTimecode timecode(mode);
  timecode.position_ = samples;
  timecode.useSeconds_ = true;
  return timecode;
}

ZQTimecode ZQTimecode::atTime(MediaTime time) const {
  ZQTimecode moved = *this;
  moved.position_.setFromCMTime(time, Rounding::Nearest);
  return moved;
}

void ZQTimecode::setTimecodeMode(TimecodeMode mode) {
  mode_ = mode;
  if (mode == TimecodeMode::Custom) return;
  // The label 00:00:00:12 is 0.48 seconds in PAL25 and 0.24 in PAL50. Starting afresh also clears
  // the flag for audio samples.
  ZQTimecode relabelled(mode);
  relabelled.setSMPTEFields(smpteFields());
  // setSMPTEFields() keeps the sign of the object it is called on, here a new zero, so the sign
  // has to be carried over separately.
  relabelled.setIsNegative(isNegative());
  *this = relabelled;
}

void ZQTimecode::setSMPTEFields(const HMSF& fields) {
  const bool wasNegative = isNegative();
  position_.setFromHMSF(fields);
  setIsNegative(wasNegative);
}

void ZQTimecode::setField(int64_t HMSF::*field, int64_t value) {
  HMSF fields = smpteFields();
  fields.*field = value;
  setSMPTEFields(fields);
}

CTimeCode::CRate ZQTimecode::videoFrameRate() const {
  return useSeconds_ ? CTimeCode::CRate() : position_.rate();
}

uint32_t ZQTimecode::audioFrameRate() const {
  return useSeconds_ ? saturate<uint32_t>(position_.rate().nominal()) : 0;
}

std::string ZQTimecodeFormatter::stringForObjectValue(const ZQTimecode& timecode) const {
  if (!timecode.isValid()) return "";
  if (timecode.isNegative() && !allowsNegativeValues_) {
    // Zero is not negative, so this calls itself only once. atTime() keeps the rate.
    return stringForObjectValue(timecode.atTime(MediaTime::zero()));
  }
  if (format_ == Format::Frames) return timecode.description();

  const MediaTime magnitude = timecode.isNegative() ? -timecode.timeValue() : timecode.timeValue();
  // Rounds once, before splitting: 59.9996 seconds become 60000 milliseconds and read
  // 00:01:00.000. Working without the sign keeps the remainders from turning negative.
  const int64_t milliseconds = magnitude.countOf({1, 1000}, Rounding::Nearest);
  const int64_t seconds = milliseconds / 1000;
  return platform::formatString("%s%02d:%02d:%02d.%03d", timecode.isNegative() ? "-" : "",
                                seconds / 3600, seconds / 60 % 60, seconds % 60,
                                milliseconds % 1000);
}

}  // namespace selvo
