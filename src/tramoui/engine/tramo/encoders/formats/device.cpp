/*
 * Restricts the general movie settings to what devices play: H.264 or HEVC video within limits of
 * size and rate, and AAC sound. The video's compatibility setting picks one of two prepared codec
 * lists, and videoCodec() swaps the chosen codec for its limited twin there. The container pairs
 * the two streams, can count an extra AC-3 track, and passes bit rate automation on to the video
 * instead of keeping a state of its own.
 */
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/device.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using Video = CH264_Phonx_qt_VideoMediaEncoderSettings;
using Audio = CH264_Phonx_qt_AudioMediaEncoderSettings;
using Container = CH264_Phonx_EncoderSettings;

constexpr FrameSize kUltraHD{3840, 2160};
constexpr FrameSize kFullHD{1920, 1080};
constexpr FrameSize kHD{1280, 720};
constexpr uint64_t kAC3BitRate = 448'000;

VideoCodecs deviceCodecs(FrameSize maxSize, int32_t maxRate) {
  VideoCodecs codecs;
  // Takes each codec by value, because its features and limits are changed below and the general
  // list must stay as it is.
  for (VideoCodec codec : movieCodecs()) {
    if (codec.code != kCodecH264 && codec.code != kCodecHEVC) continue;
    codec.features &= ~(VideoCodec::kInterlacing | VideoCodec::kNonSquarePixels);
    codec.maxSize = maxSize;
    codec.maxRate = maxRate;
    codecs.push_back(std::move(codec));
  }
  return codecs;
}

}  // namespace

const CFieldTable& Video::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CQTVideoMediaEncoderSettings>().field(
      "compatibility", &Self::compatibility);
  return table;
}

Video::CH264_Phonx_qt_VideoMediaEncoderSettings() {
  setUpToSize(kFullHD);
  bitRatePurpose = BitRatePurpose::Device;
}

const VideoCodec& Video::videoCodec() const {
  // Built once and kept, since the function returns references into these lists. Both sides of the
  // choice in the loop are const lists of the same type, so it picks one without copying; a copy
  // would leave the returned reference dangling.
  static const VideoCodecs ofMost = deviceCodecs(kFullHD, 30);
  static const VideoCodecs ofNewest = deviceCodecs(kUltraHD, 60);
  const VideoCodec& chosen = CQTVideoMediaEncoderSettings::videoCodec();
  for (const VideoCodec& codec : compatibility == Compatibility::MostDevices ? ofMost : ofNewest) {
    if (codec.code == chosen.code && codec.profile == chosen.profile) return codec;
  }
  // A codec without a twin of the same code and profile is returned with its general limits.
  return chosen;
}

bool Video::acceptsCodec(const VideoCodec& codec) const {
  return codec.code == kCodecH264 || codec.code == kCodecHEVC;
}

int64_t Video::minBitRate() const {
  return 300'000;
}

// The steps go by pixel count, not by width or height: 1440 x 1080 has 1,555,200 pixels, fewer
// than the 2,073,600 of full HD, and gets 15 Mbit/s. An invalid size counts as no pixels and
// passes all three steps.
int64_t Video::maxBitRate() const {
  const Picture output = picture();
  const int64_t pixels = output.size.isValid() ? output.size.pixels() : 0;
  if (pixels >= kUltraHD.pixels()) return 50'000'000;
  if (pixels >= kFullHD.pixels()) return 25'000'000;
  if (pixels >= kHD.pixels()) return 15'000'000;
  return output.rate.toDouble() > 30 ? 20'000'000 : 10'000'000;
}

// Judges the likely picture and codec, not the compatibility setting: an H.264 movie of 1280 x 720
// at 30 frames passes even when set for newer devices.
bool Video::playsOnMostDevices() const {
  const Picture likely = likelyPicture();
  return codecCode() == kCodecH264 && likely.size.pixels() <= kFullHD.pixels() &&
         likely.rate.nominal() <= 30;
}

void Video::validate(const CSourceDescription& source, Errors& findings) const {
  CQTVideoMediaEncoderSettings::validate(source, findings);
  // Looks at the codec alone, and only if the source has video to encode.
  if (source.video && compatibility == Compatibility::MostDevices && codecCode() == kCodecHEVC) {
    findings.push_back(finding(Finding::NotPlayableOnMostDevices, "NotPlayableOnMostDevicesMsg"));
  }
}

const CFieldTable& Audio::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CQTAudioMediaEncoderSettings>();
  return table;
}

// AAC is the only codec here; AC-3 comes in through the container's `addAC3Audio`.
Audio::CH264_Phonx_qt_AudioMediaEncoderSettings() : CQTAudioMediaEncoderSettings({kCodecAAC}) {}

std::vector<ustrel::LayoutTag> Audio::supportedLayouts() const {
  return {ustrel::kLayoutMono, ustrel::kLayoutStereo, ustrel::kLayout_C_L_R_Ls_Rs_LFE};
}

const CFieldTable& Container::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>()
                                       .field("addAC3Audio", &Self::addAC3Audio)
                                       .field("optimizeForNetworkUse", &Self::optimizeForNetworkUse)
                                       .field("frameSyncSeconds", &Self::frameSyncSeconds);
  return table;
}

Container::CH264_Phonx_EncoderSettings() : CEncoderSettings(makeRef<Video>(), makeRef<Audio>()) {}

uint64_t Container::bitsPerSecond() const {
  const bool hasAC3 = addAC3Audio && isMediaEnabled(MediaMask::Audio);
  // The AC-3 track adds 448,000 bit/s, but only while audio is enabled. The sum is formed in a
  // wider type and clamped, so it cannot wrap to a small number.
  return saturate<uint64_t>(platform::Wide{CEncoderSettings::bitsPerSecond()} +
                            (hasAC3 ? kAC3BitRate : 0));
}

Strings Container::playbackCompatibility() const {
  return {platform::localizedString(
      video().as<Video>()->playsOnMostDevices() ? "PlaysOnMostDevices" : "PlaysOnRecentDevices")};
}

bool Container::bitRateAutomatic() const {
  return video()->isBitRateAutomatic();
}

void Container::setBitRateAutomatic(bool isAutomatic) {
  video()->setBitRateAutomatic(isAutomatic);
}

}  // namespace tramo
