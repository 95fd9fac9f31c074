/*
 * Keeps MPEG-2 video within the limits of its usage: DVD, Blu-ray or general. limitsOf() holds the
 * codec row, bit rates and longest group of pictures for each, and the other methods read them
 * there. setStreamUsage() brings stored choices into line, while validate() changes nothing and
 * reports what has since gone outside. The container settings choose between an elementary stream
 * and a multiplex, which forces the general usage.
 */
#include <algorithm>

#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg1.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg2.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using namespace rates;
using enum FieldOrder;
using Video = CM2VVideoMediaEncoderSettings;
using Usage = MPEG2StreamUsage;

constexpr int32_t kSmallestGop = 3;

struct Limits {
  VideoCodec codec;
  Video::BitRateConstraints rates;
  double longestGopSeconds;
};

VideoCodec codecWith(FrameSize maxSize, VideoFormats formats) {
  using enum VideoCodec::Feature;
  return {.code = ustrel::fourCharCode("mp2v"),
          .name = "MPEG-2",
          .gamut = VideoCodec::Gamut::Broadcast,
          .features = kInterlacing | kNonSquarePixels | kBitRate | kMultiPass,
          .maxSize = maxSize,
          .bitsPerPixel = 0.4,
          .formats = std::move(formats)};
}

VideoFormats dvdFormats() {
  VideoFormats formats = bluRayFormats();
  // DVD keeps the Blu-ray formats up to 720 wide, so 1280x720 and larger go.
  std::erase_if(formats, [](const VideoFormat& format) { return format.size.width > 720; });
  return formats;
}

VideoFormats mpeg2BluRayFormats() {
  VideoFormats formats = bluRayFormats();
  for (const auto rate : {k25, k29_97}) formats.push_back({{1440, 1080}, rate, TopFirst});
  return formats;
}

// Ten sizes with six progressive and four interlaced variants each make 100 formats.
VideoFormats generalFormats() {
  constexpr FrameSize kSizes[] = {{1920, 1080}, {1440, 1080}, {1280, 720}, {720, 576}, {720, 480},
                                  {640, 480},   {640, 384},   {640, 360},  {640, 352}, {640, 320}};
  VideoFormats formats;
  for (const FrameSize size : kSizes) {
    for (const auto rate : {k29_97, k25, k23_98, k24, k50, k59_94}) {
      formats.push_back({size, rate, Progressive});
    }
    for (const auto rate : {k29_97, k25}) {
      for (const FieldOrder order : {TopFirst, BottomFirst}) formats.push_back({size, rate, order});
    }
  }
  return formats;
}

const Limits& limitsOf(Usage usage) {
  static const Limits dvd{codecWith({720, 576}, dvdFormats()), {2, 2, 9, 9.8}, 0.6};
  static const Limits bluRay{codecWith({1920, 1080}, mpeg2BluRayFormats()), {5, 6, 35, 40}, 1};
  static const Limits general{codecWith({1920, 1080}, generalFormats()), {1, 1, 80, 80}, 2};
  // A value outside the enumeration gets the general limits, so there is a codec row to work with
  // even while validate() reports the usage.
  return usage == Usage::DVD ? dvd : usage == Usage::BluRay ? bluRay : general;
}

}  // namespace

const CFieldTable& Video::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CDiscVideoMediaEncoderSettings>()
          .field("usage", &Self::usage_)
          .field("bestQuality", &Self::usesBestQuality)
          .field("gopSize", &Self::gopSize)
          .field("gopPattern", &Self::gopPattern)
          .field("openGop", &Self::isGopOpen)
          .field("motionEstimation", &Self::motionEstimation)
          .field("automaticAspect", &Self::isAspectAutomatic)
          .field("sixteenByNine", &Self::isSixteenByNine)
          .field("chroma422", &Self::uses422Color)
          .field("authoringMetadata", &Self::addsAuthoringMetadata)
          .field("ignoreNonChapterIFrames", &Self::ignoresNonChapterIFrames);
  return table;
}

Video::CM2VVideoMediaEncoderSettings() {
  setAverageMBPS(15);
  setMaxMBPS(20);
}

const VideoCodec& Video::videoCodec() const {
  return limitsOf(usage_).codec;
}

Video::BitRateConstraints Video::bitRateConstraints() const {
  return limitsOf(usage_).rates;
}

// The usage is set first because the calls below look up their limits by it. The group size comes
// last, since its limit depends on the frame rate, which conforming to the formats may change.
void Video::setStreamUsage(Usage usage) {
  usage_ = usage;
  if (usage != Usage::General) uses422Color = false;
  conformToFormats();
  ensureVideoBitRatesMakeSense();
  gopSize = legalGopSize(gopSize);
}

// For DVD at 25 frames per second the longest group is 25 * 0.6 = 15, so a request for 20 gives
// 15. An open group with a run of 2 gives 14. Clamping the pattern keeps the run between 1 and 3,
// whatever value is stored.
int32_t Video::legalGopSize(int32_t frames) const {
  const auto perSecond = static_cast<double>(likelyPicture().rate.nominal());
  const auto longest = saturate<int32_t>(perSecond * limitsOf(usage_).longestGopSeconds);
  // The minimum is applied last and wins even if the longest group is shorter than 3, a case in
  // which std::clamp would be undefined.
  const int32_t size = std::max(kSmallestGop, std::min(frames, longest));
  // An open group repeats its pattern whole; a closed one may cut the last run short.
  const int32_t run = isGopOpen ? std::clamp(platform::underlying(gopPattern), 0, 2) + 1 : 1;
  const int32_t whole = size / run * run;
  // One more run is enough: a size of 3 with a run of 2 rounds down to 2 and then becomes 4.
  return whole < kSmallestGop ? whole + run : whole;
}

bool Video::isWideScreen() const {
  // Without a source there is nothing to derive the shape from, so the stored choice applies even
  // in automatic mode.
  return isAspectAutomatic && source() ? CDiscVideoMediaEncoderSettings::isWideScreen()
                                       : isSixteenByNine;
}

void Video::validate(const CSourceDescription& source, Errors& findings) const {
  // The enumeration can hold a number that names no usage. Such a usage is reported alone, without
  // a second finding about its chroma.
  if (usage_ != Usage::DVD && usage_ != Usage::BluRay && usage_ != Usage::General) {
    findings.push_back(finding(Finding::UnknownStreamUsage, "UnknownStreamUsageMsg"));
  } else if (uses422Color && usage_ != Usage::General) {
    findings.push_back(finding(Finding::UnsupportedChroma, "UnsupportedChromaMsg"));
  }
  CDiscVideoMediaEncoderSettings::validate(source, findings);
  if (const int32_t legal = legalGopSize(gopSize); legal != gopSize) {
    findings.push_back(finding(Finding::UnsupportedGroupOfPictures, "UnsupportedGroupOfPicturesMsg",
                               gopSize, legal));
  }
}

const CFieldTable& CM2VEncoderSettings::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CEncoderSettings>().field("multiplex", &Self::multiplex_);
  return table;
}

CM2VEncoderSettings::CM2VEncoderSettings()
    : CEncoderSettings(makeRef<Video>(), makeRef<CMPEGAudioMediaEncoderSettings>()) {
  // Matches the initial multiplex type of None: an elementary stream of video alone, with the
  // extension m2v.
  audio()->isEnabled = false;
}

void CM2VEncoderSettings::setMultiplexType(Multiplex type) {
  // A change of type discards a custom extension, which would otherwise outlast the type it was
  // meant for. Setting the same type again keeps it.
  if (type != multiplex_) setFilenameExtension(std::nullopt);
  multiplex_ = type;
  // Going back to an elementary stream leaves the usage as it is, so a disc usage has to be set
  // afterwards.
  if (type == Multiplex::None) return;
  setStreamConstraint(Usage::General);
  stream()->addsAuthoringMetadata = false;
}

CStringRef CM2VEncoderSettings::defaultExtension() const {
  // Without sound the extension is m2v, whatever the multiplex type.
  if (!isMediaEnabled(MediaMask::Audio)) return "m2v";
  return multiplex_ == Multiplex::Transport ? "m2t" : "mpg";
}

}  // namespace tramo
