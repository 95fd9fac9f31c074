/*
 * Presents the engine's device encoder as a container with one video and one audio stream. Two of
 * the video settings, the automatic data rate and the frame sync interval, are kept in the
 * container, so the video stream goes through container() to reach them. Setters for size and
 * frame rate first let the base class store the value and then adjust the data rate to the new
 * maximum. Data rates are in kbit/s here and in bit/s in the engine.
 */
#include <tramoui/encoder_settings/formats/device.h>
#include <tramoui/encoder_settings/video_dimensions.h>
#include <tramoui/engine/tramo/encoders/choices.h>
#include <tramoui/engine/tramo/encoders/formats/device.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>

namespace tramoui {

using namespace platform;

namespace {

using Container = KRH264VelnorDeviceEncoderSettings;
using Stream = KRH264VelnorDeviceVideoMediaEncoderSettings;
using AudioStream = KRH264VelnorDeviceAudioMediaEncoderSettings;
using Device = tramo::CH264_Phonx_EncoderSettings;
using Video = tramo::CH264_Phonx_qt_VideoMediaEncoderSettings;
using Audio = tramo::CH264_Phonx_qt_AudioMediaEncoderSettings;

// Stored when automatic frame sync is switched off; automatic itself is stored as 0.
constexpr double kExplicitFrameSyncSeconds = 5;
constexpr int64_t kHEVCCompatibilityIndex = 100;

}  // namespace

const Class& Container::classInfo() {
  static const Class info =
      describe<Self, KREncoderSettings>("KRH264VelnorDeviceEncoderSettings")
          .property("addAC3Audio", &Self::addAC3Audio, &Self::setAddAC3Audio)
          .property("dataRateAutomatic", &Self::dataRateAutomatic, &Self::setDataRateAutomatic)
          .property("optimizeForNetworkUse", &Self::optimizeForNetworkUse,
                    &Self::setOptimizeForNetworkUse);
  return info;
}

void Container::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(AudioStream::initWithMediaEncoderSettingsRef(engine.audio()));
  setVideoMediaEncoderSettings(Stream::initWithMediaEncoderSettingsRef(engine.video()));
}

bool Container::addAC3Audio() const {
  return stored(&Device::addAC3Audio, false);
}

void Container::setAddAC3Audio(bool adds) {
  store("addAC3Audio", &Device::addAC3Audio, adds);
}

bool Container::dataRateAutomatic() const {
  return stored(&Device::bitRateAutomatic, false);
}

void Container::setDataRateAutomatic(bool isAutomatic) {
  // followUpDataRate() calls this with true while the flag is already true, so an early return for
  // an unchanged value would defeat it.
  store("dataRateAutomatic", &Device::setBitRateAutomatic, isAutomatic);
}

bool Container::optimizeForNetworkUse() const {
  return stored(&Device::optimizeForNetworkUse, false);
}

void Container::setOptimizeForNetworkUse(bool optimizes) {
  const auto change = changing("optimizeForNetworkUse");
  write([&](Device& device) { device.optimizeForNetworkUse = optimizes; });
}

const Class& Stream::classInfo() {
  // The data rate and its maximum depend on a flag in the container, hence the path through
  // encoderSettings. Size and frame rate are listed as well because their setters can move the
  // rate.
  static const Class info =
      describe<Self, KRVideoMediaEncoderSettings>("KRH264VelnorDeviceVideoMediaEncoderSettings")
          .property("miniumumKbps", &Self::miniumumKbps)
          .property("maxiumumKbps", &Self::maxiumumKbps)
          .property("dataRateKbps", &Self::dataRateKbps, &Self::setDataRateKbps)
          .validator("dataRateKbps", &Self::validateDataRateKbps)
          .property("frameSyncSeconds", &Self::frameSyncSeconds, &Self::setFrameSyncSeconds)
          .validator("frameSyncSeconds", &Self::validateFrameSyncSeconds)
          .property("frameSyncAutomatic", &Self::frameSyncAutomatic, &Self::setFrameSyncAutomatic)
          .property("encoderVariant", &Self::encoderVariant, &Self::setEncoderVariant)
          .property("compatibilityIndex", &Self::compatibilityIndex, &Self::setCompatibilityIndex)
          .affectedBy({"maxiumumKbps", "dataRateKbps"},
                      {"encoderSettings.dataRateAutomatic", "frameRate", "width", "height"})
          .affectedBy("dataRateKbps", {"dimensions"})
          .affectedBy("frameSyncSeconds", {"frameSyncAutomatic", "frameRate"})
          .affectedBy("compatibilityIndex", {"codec4cc"})
          .affectedBy({"compatibilityList", "localizedPlaybackCompatibilityDeviceNames"},
                      {"codec4cc", "compatibilityIndex", "frameRate", "dimensions", "dataRateKbps"})
          .affectedBy("localizedPlaybackCompatibilityDeviceNames", {"dolbyVisionFormat"})
          .affectedBy("encoderVariant", {"codecFamilyName", "codec4cc"})
          .affectedOnlyBy("multiPass",
                          {"fieldDominance", "codec4cc", "encoderVariant", "profileValue"})
          .affectedBy("multiPassPossible", {"encoderVariant", "profileValue"});
  return info;
}

CSharedObjectRef<Video> Stream::H264VelnorDeviceVideoMediaEncoderSettingsRef() const {
  return engineRef<Video>();
}

// Null without a container and also for a container of another class, so each caller tests the
// result.
std::shared_ptr<Container> Stream::container() const {
  return std::dynamic_pointer_cast<Container>(encoderSettings());
}

// Must run after the new size or frame rate is stored, since maxiumumKbps() is read from the
// engine. With an automatic rate the flag is set again through the engine's setter. Otherwise a
// rate is only ever lowered: if the maximum drops to 5000, a rate of 8000 becomes 5000 and one of
// 3000 stays. Without a container the second branch still applies.
void Stream::followUpDataRate() {
  if (const auto device = container(); device && device->dataRateAutomatic()) {
    device->setDataRateAutomatic(true);
  } else if (dataRateKbps() > maxiumumKbps()) {
    setDataRateKbps(maxiumumKbps());
  }
}

void Stream::setWidth(int32_t width) {
  // Opened before the base class's setter, so that the data rate's adjustment also falls within
  // the change of the width. The setters below follow the same order.
  const auto change = changing("width");
  KRVideoMediaEncoderSettings::setWidth(width);
  followUpDataRate();
}

void Stream::setHeight(int32_t height) {
  const auto change = changing("height");
  KRVideoMediaEncoderSettings::setHeight(height);
  followUpDataRate();
}

void Stream::setVideoDimensions(const Dimensions& dimensions) {
  const auto change = changing("videoDimensions");
  KRVideoMediaEncoderSettings::setVideoDimensions(dimensions);
  followUpDataRate();
}

void Stream::setFrameRate(const FrameRate& rate) {
  const auto change = changing("frameRate");
  KRVideoMediaEncoderSettings::setFrameRate(rate);
  followUpDataRate();
}

void Stream::setCodec4cc(const std::optional<std::string>& code) {
  const auto change = changing("codec4cc");
  KRVideoMediaEncoderSettings::setCodec4cc(code);
  // The codec is read back after the base class has stored it, because the argument may be empty.
  // Choosing HEVC replaces any earlier compatibility index, even if the codec was HEVC already.
  if (codec4ccValue() == tramo::kCodecHEVC) setCompatibilityIndex(kHEVCCompatibilityIndex);
}

Stream::DimensionsList Stream::supportedVideoDimensions() const {
  // Each pair is an upper bound for the picture, not an exact size. Landscape sizes come first,
  // then portrait, then square, and the list keeps this order. It is built once and copied to each
  // caller.
  static const DimensionsList sizes = [] {
    constexpr tramo::FrameSize kUpTo[] = {{320, 240},   {640, 480},   {854, 480},   {960, 540},
                                          {1280, 720},  {1920, 1080}, {3840, 2160}, {720, 1280},
                                          {1080, 1920}, {2160, 3840}, {720, 720},   {1080, 1080}};
    DimensionsList list;
    for (const auto [width, height] : kUpTo) {
      list.push_back(KRVideoDimensions::dimensionsUpToWidth(width, height));
    }
    return list;
  }();
  return sizes;
}

Stream::FrameRates Stream::supportedFrameRates() const {
  using namespace tramo::rates;
  return bestFitAndRates({{15, 1}, k23_98, k24, k25, k30, k29_97, k50, k59_94, k60});
}

int64_t Stream::maxiumumKbps() const {
  return read(0, [](const Video& video) { return video.maxBitRate() / 1000; });
}

int64_t Stream::dataRateKbps() const {
  // Fractions of a kbit are dropped: 2500900 bit/s reads as 2500.
  return read(0, [](const Video& video) { return saturate<int64_t>(video.bitRate() / 1000); });
}

void Stream::setDataRateKbps(int64_t kbps) {
  edit("dataRateKbps", [&](Video& video) {
    // An explicit rate ends the automatic one. The flag is cleared through the container, so that
    // its own property changes too, and before the rate is written, so that the rate given here is
    // the last thing set.
    if (const auto device = container(); device && video.isBitRateAutomatic()) {
      device->setDataRateAutomatic(false);
    }
    video.setBitRate(bitsPerSecondOf(kbps));
  });
}

// Corrects the value and never rejects it. Null becomes the current rate, and a number is brought
// into the limits: with a maximum of 5000, 9000 becomes 5000. The setter does not apply these
// limits itself.
bool Stream::validateDataRateKbps(Value& kbps, Error*) const {
  kbps = kbps.isNull() ? dataRateKbps()
                       : tramo::within(kbps.as<int64_t>(), miniumumKbps(), maxiumumKbps());
  return true;
}

double Stream::frameSyncSeconds() const {
  const auto owner = container();
  // Without a container this reads 0, the same value that automatic frame sync stores.
  return owner ? owner->stored(&Device::frameSyncSeconds, 0.0) : 0;
}

void Stream::setFrameSyncSeconds(double seconds) {
  // The value belongs to the container, but the change is announced on the stream, where the
  // property is declared. Without a container nothing is stored.
  const auto change = changing("frameSyncSeconds");
  if (const auto owner = container()) {
    owner->edit([&](Device& device) { device.frameSyncSeconds = seconds; });
  }
}

bool Stream::validateFrameSyncSeconds(Value& seconds, Error*) const {
  return keepIfCleared(seconds, frameSyncSeconds());
}

void Stream::setFrameSyncAutomatic(bool isAutomatic) {
  const auto change = changing("frameSyncAutomatic");
  // The earlier interval is not remembered: 2 seconds becomes 0 when automatic is switched on and
  // 5 when it is switched off again.
  setFrameSyncSeconds(isAutomatic ? 0 : kExplicitFrameSyncSeconds);
}

EncoderVariant Stream::encoderVariant() const {
  return stored<Video>(&Video::encoderVariant);
}

void Stream::setEncoderVariant(EncoderVariant variant) {
  store<Video>("encoderVariant", &Video::encoderVariant, variant);
}

const Class& AudioStream::classInfo() {
  // Adds no properties of its own; what can be observed on this stream comes from the compressed
  // audio base class.
  static const Class info = describe<Self, KRCompressedAudioMediaEncoderSettings>(
      "KRH264VelnorDeviceAudioMediaEncoderSettings");
  return info;
}

CSharedObjectRef<Audio> AudioStream::H264AudioMediaEncoderSettingsRef() const {
  return engineRef<Audio>();
}

}  // namespace tramoui
