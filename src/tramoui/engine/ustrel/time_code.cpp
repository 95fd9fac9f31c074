#include <algorithm>
#include <cmath>

#include <tramoui/engine/ustrel/time_code.h>
#include <tramoui/platform/format.h>

namespace ustrel {

using platform::saturate;
using platform::Wide;

CTimeCode::CTimeCode(CRate rate, bool dropFrame, int64_t frameNumber)
    : rate_(rate), isDropFrame_(dropFrame && rate.allowsDropFrame()) {
  setFrameNumber(frameNumber);
}

namespace {

std::nullopt_t refuse(std::string* problem, std::string reason) {
  if (problem) *problem = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::optional<CTimeCode> CTimeCode::fromString(std::string_view text, CRate rate,
                                               std::string* problem) {
  text = platform::trimmed(text);
  const bool isNegative = text.starts_with('-');
  const std::string label = platform::replaceAll(text.substr(isNegative), ";", ":");
  const auto pieces = platform::split(label, ':');
  if (!rate.isValid()) return refuse(problem, "it has no valid rate");
  if (pieces.size() != 4) return refuse(problem, "it is not hours, minutes, seconds and frames");

  const int64_t limits[] = {INT64_MAX, 60, 60, rate.nominal()};
  int64_t fields[4];
  for (size_t i = 0; i < 4; ++i) {
    fields[i] = platform::parseInteger(pieces[i]).value_or(-1);
    if (fields[i] < 0 || fields[i] >= limits[i]) {
      return refuse(problem,
                    platform::formatString("\"%@\" is no number below %d", pieces[i], limits[i]));
    }
  }
  const bool isDropFrame = text.find(';') != text.npos;
  if (isDropFrame && !rate.allowsDropFrame()) {
    return refuse(problem, platform::formatString("%@ frames per second have no drop frames",
                                                  rate.toArchiveString()));
  }
  CTimeCode timeCode(rate, isDropFrame);
  timeCode.setFromHMSF({fields[0], fields[1], fields[2], fields[3]});
  timeCode.setNegative(isNegative);
  return timeCode;
}

std::optional<CTimeCode> CTimeCode::fromArchiveString(std::string_view text, std::string* problem) {
  if (text.empty()) return CTimeCode();
  const size_t at = text.find('@');
  if (at == text.npos) return refuse(problem, "it gives no rate after an \"@\"");
  const auto rate = CRate::fromArchiveString(text.substr(at + 1));
  if (!rate) return refuse(problem, "its rate is no number");
  if (CRate(*rate).isValid()) return fromString(text.substr(0, at), *rate, problem);
  const auto frameNumber = platform::parseInteger(text.substr(0, at));
  if (!frameNumber) return refuse(problem, "its frame number is no number");
  return CTimeCode(*rate, false, *frameNumber);
}

void CTimeCode::setFrameNumber(int64_t frameNumber) {
  isNegative_ = frameNumber < 0;
  frames_ = saturate<int64_t>(isNegative_ ? -Wide{frameNumber} : frameNumber);
}

CTimeCode::HMSF CTimeCode::hmsf() const {
  if (!isValid()) return {};
  const int64_t perSecond = rate_.nominal();
  Wide count = frames_;
  if (const int64_t dropped = droppedPerMinute()) {
    // Every minute but each tenth lacks its first labels.
    const int64_t perTenMinutes = 600 * perSecond - 9 * dropped;
    const int64_t rest = std::max<int64_t>(frames_ % perTenMinutes - dropped, 0);
    count += Wide{dropped} * (9 * (frames_ / perTenMinutes) + rest / (60 * perSecond - dropped));
  }
  const auto seconds = saturate<int64_t>(count / perSecond);
  return {seconds / 3600, seconds / 60 % 60, seconds % 60, static_cast<int64_t>(count % perSecond)};
}

void CTimeCode::setFromHMSF(const HMSF& label) {
  const Wide minutes = Wide{label.hours} * 60 + label.minutes;
  const bool mayBeSkipped = isDropFrame_ && label.seconds == 0 && minutes % 10 != 0;
  const int64_t frames = mayBeSkipped ? std::max(label.frames, droppedPerMinute()) : label.frames;
  setFrameNumber(saturate<int64_t>((minutes * 60 + label.seconds) * rate_.nominal() + frames -
                                   droppedPerMinute() * (minutes - minutes / 10)));
}

double CTimeCode::seconds() const {
  if (!isValid()) return 0;
  return static_cast<double>(frameNumber()) * rate_.denominator() / rate_.numerator();
}

void CTimeCode::setFromTime(double seconds, bool toNearest) {
  const double frames = isValid() ? seconds * rate_.numerator() / rate_.denominator() : 0;
  const double nearest = std::round(frames);
  const bool isWhole = std::fabs(frames - nearest) <= 1e-6 + std::fabs(frames) * 1e-14;
  setFrameNumber(saturate<int64_t>(toNearest || isWhole ? nearest : std::floor(frames)));
}

void CTimeCode::setFromCMTime(platform::MediaTime time, platform::Rounding rounding) {
  setFrameNumber(time.countOf(frameDuration(), rounding));
}

std::string CTimeCode::toString() const {
  if (!isValid()) return "";
  const auto [hours, minutes, seconds, frames] = hmsf();
  return platform::formatString("%s%02d:%02d:%02d%s%02d", isNegative_ ? "-" : "", hours, minutes,
                                seconds, isDropFrame_ ? ";" : ":", frames);
}

std::string CTimeCode::toArchiveString() const {
  if (*this == CTimeCode()) return "";
  return (isValid() ? toString() : std::to_string(frameNumber())) + '@' + rate_.toArchiveString();
}

}  // namespace ustrel
