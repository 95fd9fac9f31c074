/*
 * Converts time codes between the two engine types, `CTimeCode` and `ZQTimecode`, and into text.
 * Towards `ZQTimecode`, the rate picks a mode from a table, a count in seconds for sample rates,
 * or a construction from time and frame duration. In both directions the sign is set last, on the
 * finished value.
 */
#include <algorithm>

#include <tramoui/platform/host_services.h>
#include <tramoui/shared/base.h>
#include <tramoui/shared/time_code_conversion.h>

namespace tramo {
namespace {

using selvo::TimecodeMode;
using selvo::ZQTimecode;
using ustrel::CTimeCode;

// A row that gives no `dropFrame` uses its plain mode for both, so a drop-frame time code at such
// a rate loses that numbering.
struct Modes {
  CTimeCode::CRate rate;
  TimecodeMode plain;
  TimecodeMode dropFrame = plain;
};

// 90, 100 and 120 have modes too, yet become `Custom`.
constexpr Modes kModes[] = {
    {CTimeCode::k_rate_NTSC, TimecodeMode::NTSC, TimecodeMode::NTSCDropFrame},
    {CTimeCode::k_rate_NTSC_rounded, TimecodeMode::NTSC, TimecodeMode::NTSCDropFrame},
    {CTimeCode::k_rate_PAL, TimecodeMode::PAL25},
    {CTimeCode::k_rate_FILM, TimecodeMode::Film24},
    {CTimeCode::k_rate_1080p, TimecodeMode::Film23976},
    {CTimeCode::k_rate_24p, TimecodeMode::Film23976},
    {CTimeCode::k_rate_24p_rounded, TimecodeMode::Film23976},
    {CTimeCode::k_rate_60p, TimecodeMode::NTSC60, TimecodeMode::NTSC60DropFrame},
    {CTimeCode::k_rate_60p_rounded, TimecodeMode::NTSC60, TimecodeMode::NTSC60DropFrame},
    {CTimeCode::k_rate_50p, TimecodeMode::PAL50},
    {{60, 1}, TimecodeMode::Video60},
    {{30, 1}, TimecodeMode::Video30},
};

constexpr CTimeCode::CRate kLowestSampleRate{1000, 1};

// The table is tried first, then the sample rates, and what remains is built from its time. The
// caller must restore the sign.
ZQTimecode withoutSign(const CTimeCode& timeCode) {
  const auto modes = std::ranges::find(kModes, timeCode.rate(), &Modes::rate);
  if (modes != std::end(kModes)) {
    ZQTimecode timecode(timeCode.isDropFrame() ? modes->dropFrame : modes->plain);
    timecode.setSMPTEFields(timeCode.hmsf());
    return timecode;
  }
  // A rate of 48000/1, for example, gives a `Custom` time code that counts in seconds at 48000.
  if (timeCode.rate() >= kLowestSampleRate) {
    return ZQTimecode::initWithTimecodeNumberValue(
        timeCode.seconds(), selvo::TimeRate::ZQTimecodeUseSeconds, TimecodeMode::Custom,
        tramoui::platform::saturate<uint32_t>(timeCode.rate().toDouble()));
  }
  return ZQTimecode::initWithTime(timeCode.getCMTime(), timeCode.frameDuration(),
                                  timeCode.isDropFrame());
}

}  // namespace

std::optional<ZQTimecode> ProTimeCode_FromCTimeCode(const CTimeCode& timeCode) {
  if (!timeCode.isValid()) return std::nullopt;
  ZQTimecode timecode = withoutSign(timeCode);
  timecode.setIsNegative(timeCode.isNegative());
  return timecode;
}

CTimeCode ProTimeCodeToCTimeCode(const ZQTimecode& timecode) {
  const TimecodeMode mode = timecode.timecodeMode();
  // An unknown mode is only logged here; the validity check below decides whether anything is
  // converted.
  if (mode > TimecodeMode::Custom) {
    tramoui::platform::logFormat("unsupported value for timecodeMode: %d", mode);
  }
  if (!timecode.isValid()) return {};

  // Time codes in seconds take their audio rate as a whole number over 1 and their audio frames.
  // The others take the video rate and frames, with the drop-frame flag ignored for `Custom`.
  CTimeCode timeCode =
      timecode.useSeconds()
          ? CTimeCode({tramoui::platform::saturate<int32_t>(timecode.audioFrameRate()), 1}, false,
                      timecode.audioFrames())
          : CTimeCode(timecode.videoFrameRate(),
                      mode != TimecodeMode::Custom && timecode.isDropFrame(),
                      timecode.videoFrames());
  timeCode.setNegative(timecode.isNegative());
  return timeCode;
}

ustrel::CStringRef ProTimeCodeToString(const std::optional<ZQTimecode>& timecode) {
  try {
    // An absent time code gives "", whereas a conversion that throws beeps and gives a null
    // string, so callers can tell the two apart.
    return timecode ? ProTimeCodeToCTimeCode(*timecode).toString() : "";
  } catch (const std::exception&) {
    tramoui::HostServices::shared().get<tramoui::platform::AlertPresenter>()->beep();
    return std::nullopt;
  }
}

}  // namespace tramo
