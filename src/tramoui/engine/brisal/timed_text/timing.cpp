/*
 * Turns the time expressions of a timed text document into MediaTime values. The constructor reads
 * the root's attributes once and settles how long a frame and a tick last. After that, parse()
 * sends an expression with a colon to the clock reader and one without to the offset reader, and
 * both return an empty MediaTime for a wrong shape. For SMPTE labels, droppedFrames() takes out
 * the numbers that the count skips.
 */
#include <tramoui/engine/brisal/syntax.h>
#include <tramoui/engine/brisal/timed_text/timing.h>

namespace brisal::timed_text {
namespace {

constexpr int64_t kDefaultFrameRate = 30;
constexpr double kLowestRate = 0.01;
constexpr double kHighestRate = 1000;
constexpr int64_t kMaxHours = 1'000'000;

// Absent text gives the default, but text that is no number gives 0, so a malformed frame rate
// ends as an invalid one and does not fall back to 30.
int64_t numberOr(std::string_view text, int64_t absent) {
  return text.empty() ? absent : parseDigits(platform::trimmed(text)).value_or(0);
}

MediaTime times(MediaTime count, MediaTime unit) {
  return count.scaled(unit.value(), unit.timescale());
}

}  // namespace

std::string_view attributeOf(const XMLElement& element, std::string_view localName) {
  for (const auto& [name, value] : element.attributes()) {
    // For a name without a colon find() gives npos, and npos + 1 wraps to 0, so the whole name is
    // compared.
    if (std::string_view(name).substr(name.find(':') + 1) == localName &&
        !name.starts_with("xmlns")) {
      return platform::trimmed(value);
    }
  }
  return {};
}

ustrel::CFrameRate effectiveFrameRate(int64_t frameRate, int64_t numerator, int64_t denominator) {
  if (denominator == 0) return {};
  const double rate = static_cast<double>(frameRate) * static_cast<double>(numerator) /
                      static_cast<double>(denominator);
  return rate >= kLowestRate && rate < kHighestRate ? ustrel::CFrameRate(rate)
                                                    : ustrel::CFrameRate();
}

Timing::Timing(const XMLElement& root)
    : isSMPTE_(attributeOf(root, "timeBase") == "smpte"),
      dropMode_(attributeOf(root, "dropMode")),
      frameRate_(numberOr(attributeOf(root, "frameRate"), kDefaultFrameRate)),
      subFrameRate_(numberOr(attributeOf(root, "subFrameRate"), 1)) {
  const std::string_view multiplier = attributeOf(root, "frameRateMultiplier");
  // "1000 1001" splits at the blank and turns 30 into 29.97; a value without a blank counts as 1
  // to 1.
  const size_t blank = multiplier.find(' ');
  const bool isPair = blank != multiplier.npos;
  frame_ = effectiveFrameRate(frameRate_, isPair ? numberOr(multiplier.substr(0, blank), 1) : 1,
                              isPair ? numberOr(multiplier.substr(blank), 1) : 1)
               .frameDuration();
  const std::string_view tickRate = attributeOf(root, "tickRate");
  // With a frame rate but no tick rate, a tick is one subframe; with neither, it is one second.
  tick_ = tickRate.empty() && !attributeOf(root, "frameRate").empty()
              ? frame_.scaled(1, subFrameRate_)
              : MediaTime(1, numberOr(tickRate, 1));
}

MediaTime Timing::parse(std::string_view expression) const {
  return expression.find(':') != expression.npos ? parseClockTime(expression)
                                                 : parseOffsetTime(expression);
}

MediaTime Timing::parseOffsetTime(std::string_view expression) const {
  // "ms" has to come before "s", or "500ms" would be read as seconds with the number "500m".
  const std::pair<std::string_view, MediaTime> metrics[] = {{"ms", {1, 1000}}, {"h", {3600, 1}},
                                                            {"m", {60, 1}},    {"s", {1, 1}},
                                                            {"f", frame_},     {"t", tick_}};
  for (const auto& [metric, unit] : metrics) {
    if (!expression.ends_with(metric)) continue;
    return times(parseDecimal(expression.substr(0, expression.size() - metric.size())), unit);
  }
  return {};
}

MediaTime Timing::parseClockTime(std::string_view expression) const {
  const std::string label = platform::replaceAll(expression, ";", ":");
  const auto fields = platform::split(label, ':');
  if (fields.size() != 3 && fields.size() != 4) return {};
  // The fallbacks lie just outside the allowed ranges, so a field that is no number fails the same
  // check as one that is too large.
  const int64_t hours = parseDigits(fields[0]).value_or(kMaxHours);
  const int64_t minutes = parseDigits(fields[1]).value_or(60);
  const MediaTime seconds = parseDecimal(fields[2]);
  if (hours >= kMaxHours || minutes >= 60 || seconds >= MediaTime(61, 1)) return {};

  const MediaTime clock = MediaTime(hours * 3600 + minutes * 60, 1) + seconds;
  const bool hasFraction = fields[2].find('.') != std::string_view::npos;
  if (fields.size() == 3 && (hasFraction || !isSMPTE_)) return clock;

  const auto parts = platform::split(fields.size() == 4 ? fields[3] : "0", '.');
  const int64_t whole = parseDigits(parts[0]).value_or(frameRate_);
  const auto subFrames = parts.size() == 2 ? parseDigits(parts[1]) : 0;
  if (hasFraction || parts.size() > 2 || whole >= frameRate_ || !subFrames) return {};
  const MediaTime frames = MediaTime(whole, 1) + MediaTime(*subFrames, subFrameRate_);
  if (!isSMPTE_) return clock + times(frames, frame_);
  // A label counts frames, whatever the clock says.
  return times(clock * frameRate_ + frames - MediaTime(droppedFrames(hours * 60 + minutes), 1),
               frame_);
}

// At 30 frames with dropNTSC, 00:01:00:02 counts 1802 labels; one minute has dropped 2, which
// leaves frame 1800. Every tenth minute drops nothing, so ten minutes drop 18.
int64_t Timing::droppedFrames(int64_t minutes) const {
  const int64_t each = frameRate_ % 30 == 0 && frame_.isValid() ? frameRate_ / 15 : 2;
  if (dropMode_ == "dropNTSC")
    return platform::saturate<int64_t>(platform::Wide{each} * (minutes - minutes / 10));
  if (dropMode_ == "dropPAL") return 4 * (minutes / 2 - minutes / 20);
  return 0;
}

}  // namespace brisal::timed_text
