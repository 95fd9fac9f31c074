/*
 * Exposes the engine's H.264 disc stream settings as named properties. The rates, the usage and
 * the pass mode sit on the engine's inner stream object, which the container reaches through read
 * and edit, keeping no copies. The limits are asked for on each call, so they follow the current
 * usage. The video stream class adds only the sizes and frame rates on offer.
 */
#include <tramoui/encoder_settings/formats/h264_stream.h>
#include <tramoui/engine/tramo/encoders/choices.h>
#include <tramoui/engine/tramo/encoders/formats/h264_stream.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>

namespace tramoui {

using namespace platform;

using Container = KRH264StreamEncoderSettings;
using Stream = KRH264StreamVideoMediaEncoderSettings;
using H264 = tramo::CH264StreamEncoderSettings;

const Class& Container::classInfo() {
  // The table is built on the first call and shared afterwards. In affectedBy the first argument
  // is the dependent key and the list holds the keys it follows, so a new setting that moves a
  // rate or a limit has to be added to these lists. For example, a change of streamUsage also
  // reaches all four limits and both rates.
  static const Class info =
      describe<Self, KREncoderSettings>("KRH264StreamEncoderSettings")
          .property("streamUsage", &Self::streamUsage, &Self::setStreamUsage)
          .property("streamUsageMutable", &Self::streamUsageMutable)
          .property("autoBitRate", &Self::autoBitRate, &Self::setAutoBitRate)
          .property("averageBitRate", &Self::averageBitRate, &Self::setAverageBitRate)
          .validator("averageBitRate", &Self::validateAverageBitRate)
          .property("averageBitRateMinimum", &Self::averageBitRateMinimum)
          .property("averageBitRateMaximum", &Self::averageBitRateMaximum)
          .property("maximumBitRate", &Self::maximumBitRate, &Self::setMaximumBitRate)
          .validator("maximumBitRate", &Self::validateMaximumBitRate)
          .property("maximumBitRateMinimum", &Self::maximumBitRateMinimum)
          .property("maximumBitRateMaximum", &Self::maximumBitRateMaximum)
          .property("multiPass", &Self::multiPass, &Self::setMultiPass)
          .property("timeOnDisk", &Self::timeOnDisk)
          .affectedBy("averageBitRate", {"maximumBitRate", "streamUsage", "autoBitRate"})
          .affectedBy("maximumBitRate", {"averageBitRate", "streamUsage"})
          .affectedBy({"averageBitRateMinimum", "averageBitRateMaximum", "maximumBitRateMinimum",
                       "maximumBitRateMaximum"},
                      {"streamUsage"})
          .affectedBy("timeOnDisk", {"averageBitRate", "autoBitRate", "streamUsage"});
  return info;
}

void Container::makeStreams(const tramo::CEncoderSettings& engine) {
  // Only a video stream is made; an elementary stream carries no audio.
  setVideoMediaEncoderSettings(Stream::initWithMediaEncoderSettingsRef(engine.video()));
}

H264StreamUsage Container::streamUsage() const {
  // The empty braces give a value-initialized usage as the fallback when there are no engine
  // settings to read.
  return read({}, [](const H264& h264) { return h264.stream()->streamUsage(); });
}

void Container::setStreamUsage(H264StreamUsage usage) {
  edit("streamUsage", [&](H264& h264) { h264.stream()->setStreamUsage(usage); });
}

bool Container::streamUsageMutable() const {
  return stored(&H264::isStreamUsageMutable, false);
}

bool Container::autoBitRate() const {
  return read(false, [](const H264& h264) { return h264.stream()->autoBitRate(); });
}

void Container::setAutoBitRate(bool isAutomatic) {
  edit("autoBitRate", [&](H264& h264) {
    h264.stream()->setAutoBitRate(isAutomatic);
    // The flag is set first so that update() runs with the new mode in place.
    h264.update();
  });
}

double Container::averageBitRate() const {
  return read(0.0, [](const H264& h264) { return h264.stream()->averageMBPS(); });
}

void Container::setAverageBitRate(double rate) {
  edit("averageBitRate", [&](H264& h264) {
    // The automatic mode has to end before the rate is stored. setAutoBitRate runs update() on the
    // engine settings, and in this order that happens before the caller's rate goes in, not after
    // it. The check also avoids a needless update() when the mode is already off.
    if (autoBitRate()) setAutoBitRate(false);
    h264.stream()->setAverageMBPS(rate);
  });
}

bool Container::validateAverageBitRate(double& rate, Error*) const {
  // The proposal is changed in place. With limits of 5 and 20, for instance, 25 becomes 20, 3
  // becomes 5 and 12 stays, and the result is true in each case.
  rate = tramo::within(rate, averageBitRateMinimum(), averageBitRateMaximum());
  return true;
}

double Container::averageBitRateMinimum() const {
  return read(0.0, [](const H264& h264) { return h264.stream()->bitRateConstraints().minAverage; });
}

double Container::averageBitRateMaximum() const {
  return read(0.0, [](const H264& h264) { return h264.stream()->bitRateConstraints().maxAverage; });
}

double Container::maximumBitRate() const {
  return read(0.0, [](const H264& h264) { return h264.stream()->maxMBPS(); });
}

void Container::setMaximumBitRate(double rate) {
  edit("maximumBitRate", [&](H264& h264) {
    // Same order as in setAverageBitRate: leave the automatic mode, then store the peak.
    if (autoBitRate()) setAutoBitRate(false);
    h264.stream()->setMaxMBPS(rate);
  });
}

bool Container::validateMaximumBitRate(double& rate, Error*) const {
  // The floor is the engine's lowest allowable peak, not maximumBitRateMinimum(), which is the
  // fixed end of the constraints. A host that shows that minimum may therefore see a proposal
  // raised to a higher value.
  const double least =
      read(0.0, [](const H264& h264) { return h264.stream()->minimumAllowablePeakMBPS(); });
  rate = tramo::within(rate, least, maximumBitRateMaximum());
  return true;
}

double Container::maximumBitRateMinimum() const {
  return read(0.0, [](const H264& h264) { return h264.stream()->bitRateConstraints().minPeak; });
}

double Container::maximumBitRateMaximum() const {
  return read(0.0, [](const H264& h264) { return h264.stream()->bitRateConstraints().maxPeak; });
}

bool Container::multiPass() const {
  return read(false, [](const H264& h264) { return h264.stream()->multiPass(); });
}

void Container::setMultiPass(bool isOn) {
  edit("multiPass", [&](H264& h264) { h264.stream()->setMultiPass(isOn); });
}

const Class& Stream::classInfo() {
  // The dependency runs both ways, so a host showing either list is prompted to look again when
  // the other value changes.
  static const Class info =
      describe<Self, KRVideoMediaEncoderSettings>("KRH264StreamVideoMediaEncoderSettings")
          .affectedBy("videoDimensions", {"frameRate"})
          .affectedBy("frameRate", {"videoDimensions"});
  return info;
}

Stream::DimensionsList Stream::supportedVideoDimensions() const {
  // Both standard-definition heights, 480 and 576, are offered beside the two high-definition
  // sizes. The list is built once and each caller gets a copy.
  static const DimensionsList sizes =
      bestFitAndSizes({{720, 480}, {720, 576}, {1280, 720}, {1920, 1080}});
  return sizes;
}

Stream::FrameRates Stream::supportedFrameRates() const {
  using namespace tramo::rates;
  // Whole rates of 30 and 60 are not in the list; their places are taken by 29.97 and 59.94.
  static const FrameRates rates = bestFitAndRates({k23_98, k24, k25, k29_97, k50, k59_94});
  return rates;
}

}  // namespace tramoui
