/*
 * Keeps an average and a peak video rate consistent with each other and with the ranges that a
 * subclass supplies through bitRateConstraints(). The average is the base class's bit rate seen in
 * megabits; the peak is peakField, unless the rate is constant or automatic, when it follows from
 * the average. The two setters only keep the rates from crossing. Clamping into the ranges is left
 * to ensureVideoBitRatesMakeSense(), and validate() reports a peak that is still outside.
 */
#include <algorithm>
#include <cmath>

#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/disc_video.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using Video = CDiscVideoMediaEncoderSettings;

constexpr double kMegabit = 1'000'000;
constexpr double kAutomaticHeadroom = 1.25;

// Rounds to whole bits, so 1.5 gives 1,500,000. A negative rate becomes 0, which keeps it from
// wrapping in the unsigned setBitRate().
int64_t inBits(double megabits) {
  return std::max<int64_t>(0, saturate<int64_t>(std::round(megabits * kMegabit)));
}

}  // namespace

VideoFormats bluRayFormats() {
  using namespace rates;
  using enum FieldOrder;
  return videoFormats({
      {{1920, 1080}, Progressive, {k23_98, k24, k25, k29_97}},
      {{1920, 1080}, TopFirst, {k25, k29_97}},
      {{1280, 720}, Progressive, {k23_98, k24, k50, k59_94}},
      {{720, 480}, Progressive, {k29_97, k23_98}},
      {{720, 480}, TopFirst, {k29_97}},
      {{720, 480}, BottomFirst, {k29_97}},
      {{720, 576}, Progressive, {k25}},
      {{720, 576}, TopFirst, {k25}},
      {{720, 576}, BottomFirst, {k25}},
  });
}

const CFieldTable& Video::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CVideoMediaEncoderSettings>().field("peakRate", &Self::peakField);
  return table;
}

double Video::averageMBPS() const {
  return static_cast<double>(bitRate()) / kMegabit;
}

void Video::setAverageMBPS(double rate) {
  setBitRate(inBits(rate));
}

void Video::setBitRate(uint64_t bitsPerSecond) {
  // Read before the base call, since an automatic peak is derived from the average that the call
  // replaces. With a peak of 17, a new average of 20 raises the peak to 20, while one of 10 leaves
  // it at 17.
  const double peak = maxMBPS();
  CVideoMediaEncoderSettings::setBitRate(bitsPerSecond);
  if (!isConstantBitRate()) peakField = std::max(peak, averageMBPS());
}

double Video::maxMBPS() const {
  if (isConstantBitRate()) return averageMBPS();
  if (!autoBitRate()) return peakField;
  const BitRateConstraints limits = bitRateConstraints();
  // An average of 20 gives a peak of 25; with a maxPeak of 35, an average of 30 gives 35 rather
  // than 37.5.
  return std::clamp(averageMBPS() * kAutomaticHeadroom, limits.minPeak, limits.maxPeak);
}

void Video::setMaxMBPS(double rate) {
  if (isConstantBitRate()) return;
  const double peak = static_cast<double>(inBits(rate)) / kMegabit;
  // The average goes first because setBitRate() writes the old peak back into peakField; assigned
  // earlier, the new peak would be lost. Lowering the peak to 10 takes an average of 15 down to
  // 10.
  setAverageMBPS(std::min(averageMBPS(), peak));
  peakField = peak;
}

double Video::maximumAllowableAverageMBPS() const {
  const BitRateConstraints limits = bitRateConstraints();
  return isConstantBitRate() ? limits.maxAverage
                             : std::clamp(maxMBPS(), limits.minAverage, limits.maxAverage);
}

double Video::minimumAllowablePeakMBPS() const {
  const BitRateConstraints limits = bitRateConstraints();
  return std::clamp(averageMBPS(), limits.minPeak, limits.maxPeak);
}

void Video::ensureVideoBitRatesMakeSense() {
  if (autoBitRate()) return;
  const BitRateConstraints limits = bitRateConstraints();
  // The average is settled first, because the least allowable peak depends on it. With limits of 5
  // to 15 and 6 to 17, rates of 25 and 30 become 15 and 17.
  setAverageMBPS(std::clamp(averageMBPS(), limits.minAverage, limits.maxAverage));
  setMaxMBPS(std::clamp(maxMBPS(), minimumAllowablePeakMBPS(), limits.maxPeak));
}

void Video::setAutoBitRate(bool isAutomatic) {
  if (!isAutomatic) return setBitRateAutomatic(false);
  // A rate that is automatic already keeps the purpose it has.
  if (!autoBitRate()) bitRatePurpose = BitRatePurpose::Desktop;
}

int64_t Video::minBitRate() const {
  return inBits(bitRateConstraints().minAverage);
}

int64_t Video::maxBitRate() const {
  return inBits(bitRateConstraints().maxAverage);
}

void Video::validate(const CSourceDescription& source, Errors& findings) const {
  CVideoMediaEncoderSettings::validate(source, findings);
  if (!source.video || isConstantBitRate()) return;
  const double least = minimumAllowablePeakMBPS();
  const double most = bitRateConstraints().maxPeak;
  // Written as a negated range test so that a NaN peak, which fails both comparisons, is reported
  // too.
  if (!(maxMBPS() >= least && maxMBPS() <= most)) {
    findings.push_back(finding(Finding::VideoBitRateOutOfRange, "PeakBitRateOutOfRangeMsg",
                               maxMBPS(), least, most));
  }
}

}  // namespace tramo
