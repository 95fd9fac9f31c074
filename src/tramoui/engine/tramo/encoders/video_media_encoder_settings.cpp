/*
 * Derives from a video stream's stored choices and its last source what is shown and written:
 * codec code, spherical mode, track purposes, bit rate, segment length and summary. `adaptTo`
 * replaces the source, and the getters compute from it at each call, so nothing derived has to be
 * refreshed. A bit rate starts in `naturalBitRate`, from the codec or a likely picture;
 * `automaticBitRate` scales it for the purpose, and `bitRate` chooses between these, the stored
 * rate and that of a passed-through source.
 */
#include <algorithm>

#include <tramoui/engine/tramo/encoders/codec_families.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/engine/ustrel/media/media_facts.h>
#include <tramoui/platform/localization.h>

namespace tramo {
namespace {

using Video = CVideoMediaEncoderSettings;

constexpr int32_t kEquirectangular = 0;
constexpr int32_t kSegmentSeconds = 30;

// A natural rate of 10 Mbit/s becomes 6 for the web, 8 for a device and 15 for other purposes.
double shareOfNaturalRate(BitRatePurpose purpose) {
  switch (purpose) {
    case BitRatePurpose::Web: return 0.6;
    case BitRatePurpose::Device: return 0.8;
    default: return 1.5;
  }
}

}  // namespace

const CFieldTable& Video::FrameControls::fields() {
  using Controls = FrameControls;
  static const CFieldTable table = ustrel::fieldsOf<Controls>("frameControls")
                                       .field("resizing", &Controls::resizing)
                                       .field("detailLevel", &Controls::detailLevel)
                                       .field("adaptiveDetails", &Controls::adaptiveDetails)
                                       .field("antialiasingLevel", &Controls::antialiasingLevel)
                                       .field("cadenceTracking", &Controls::cadenceTracking)
                                       .field("deinterlacing", &Controls::deinterlacing)
                                       .field("rateConversion", &Controls::rateConversion)
                                       .field("dithering", &Controls::dithering);
  return table;
}

// A choice and its automatic flag are separate fields, so the explicit value is kept while the
// flag overrules it. The source is a field as well, because the derived values depend on it.
const CFieldTable& Video::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CMediaEncoderSettings>("video")
          .field("passThrough", &Self::passesThrough)
          .field("sizeMode", &Self::sizeMode_)
          .field("size", &Self::size_)
          .field("percentOfSource", &Self::percent_)
          .field("rotation", &Self::rotation)
          .field("flip", &Self::flip)
          .field("pixelAspectRatio", &Self::storedPixelAspectRatio)
          .field("nonSquarePixels", &Self::supportsNonSquarePixels)
          .field("frameRate", &Self::rate_)
          .field("automaticFrameRate", &Self::isRateAutomatic_)
          .field("fieldOrder", &Self::fieldOrder_)
          .field("automaticFieldOrder", &Self::isFieldOrderAutomatic)
          .field("cropping", &Self::cropping)
          .field("automaticCropping", &Self::isCroppingAutomatic)
          .field("automaticCroppingRatio", &Self::automaticCroppingRatio)
          .field("padding", &Self::padding_)
          .field("automaticPadding", &Self::autoPadding_)
          .field("colorSpec", &Self::colorSpec)
          .field("rawToLog", &Self::rawToLog)
          .field("cameraLUT", &Self::cameraLUT)
          .field("customLUT", &Self::customLUT_)
          .field("customLUTColorSpec", &Self::customLUTColorSpec)
          .field("sphericalMode", &Self::video360Mode_)
          .field("automaticSphericalMode", &Self::is360ModeAutomatic)
          .field("cinematicMode", &Self::cinematicMode)
          .field("purpose", &Self::purposes_)
          .field("automaticPurpose", &Self::isPurposeAutomatic)
          .field("frameControls", &Self::frameControls)
          .field("preserveAlpha", &Self::preserveAlpha)
          .field("passes", &Self::passes_)
          .field("bitRate", &Self::bitRate_)
          .field("bitRatePurpose", &Self::bitRatePurpose)
          .field("source", &Self::source_);
  return table;
}

const VideoCodec& Video::videoCodec() const {
  // The movie codecs must contain this code, as the result of the search is dereferenced directly.
  static const VideoCodec& uncompressed = *findMovieCodec(ustrel::fourCharCode("v210"));
  return uncompressed;
}

uint32_t Video::codecCode() const {
  // A format's own code comes before the codec's; 0 means that the format has none.
  const VideoFormat* format = picture().format;
  return format && format->code ? format->code : videoCodec().code;
}

int32_t Video::bitsPerComponent() const {
  return passesThrough && source_ ? source_->bitDepth : videoCodec().bitDepth;
}

bool Video::adaptTo(const CSourceDescription& source) {
  // Sources are compared by content, so an equal description in another object changes nothing.
  // Going from some video to none does count as a change, and clears the source.
  if (source_ ? source.video == *source_ : !source.video) return false;
  source_ =
      source.video ? std::make_shared<const CSourceDescription::Video>(*source.video) : nullptr;
  return true;
}

void Video::shareSource(const std::shared_ptr<const CSourceDescription>& source) {
  // The new pointer refers to the video but shares ownership of the whole description, which
  // therefore lives as long as this stream holds it. As only an equal video is swapped in, no
  // derived value changes. `source` must not be null when the stream has video.
  if (source_ && source->video == *source_) source_ = {source, &*source->video};
}

Video360Mode Video::video360Mode() const {
  // An explicit mode is returned even if the format has no room for the metadata; the tests below
  // concern the automatic mode only.
  if (!is360ModeAutomatic) return video360Mode_;
  if (!supports360Metadata() || !source_ || !source_->projection) return Video360Mode::None;
  return source_->projection == kEquirectangular ? Video360Mode::Version1 : Video360Mode::Version2;
}

bool Video::canRenderCinematicVideo() const {
  return source_ && source_->isCinematic && !passesThrough;
}

bool Video::supportsCinematicVideoOutput() const {
  return passesThrough || videoCodec().has(VideoCodec::kCinematic);
}

bool Video::cinematicVideoTranscodeAllowed(CRate sourceRate) const {
  if (!supportsCinematicVideoOutput() || !sourceRate.isValid()) return false;
  const CRate rate = picture().rate;
  // An output rate that is still open is no obstacle. Both sides are made exact first, so a source
  // tagged with the rounded 29.97 matches an NTSC output.
  return !rate.isValid() || exactRate(rate) == exactRate(sourceRate);
}

std::vector<Video::Purpose> Video::purposes() const {
  if (!isPurposeAutomatic) return purposes_;
  // The left eye is tried first, so a source with both eyes gives the left one, and the right is
  // chosen only if no track holds the left.
  for (const Purpose eye : {Purpose::LeftEye, Purpose::RightEye}) {
    if (sourceHasEye(eye)) return {eye};
  }
  return {};
}

bool Video::sourceHasEye(Purpose eye) const {
  return source_ && std::ranges::any_of(source_->trackPurposes, [&](uint32_t code) {
           const auto purpose = static_cast<Purpose>(code);
           // A multiview or packed track holds both views and counts for either eye.
           return purpose == eye || purpose == Purpose::MultiView ||
                  purpose == Purpose::LeftRightVertical || purpose == Purpose::LeftRightHorizontal;
         });
}

bool Video::isBitRateAutomatic() const {
  // This relies on the order of the enumerators: `Device` must lie between these two and `Custom`
  // outside them, or `setBitRateAutomatic` and `setBitRate` would not switch the mode.
  return bitRatePurpose >= BitRatePurpose::Web && bitRatePurpose <= BitRatePurpose::Desktop;
}

uint64_t Video::bitRate() const {
  // Copied frames keep the source's rate. If that is 0, the next test applies, since a
  // passed-through stream supports no bit rate, and the natural rate serves as the estimate.
  if (passesThrough && source_ && source_->bitsPerSecond > 0) return source_->bitsPerSecond;
  if (!supportsBitRate()) return naturalBitRate();
  return isBitRateAutomatic() ? automaticBitRate() : bitRate_;
}

void Video::setBitRate(uint64_t bitsPerSecond) {
  bitRate_ = bitsPerSecond;
  if (isBitRateAutomatic()) bitRatePurpose = BitRatePurpose::Custom;
}

void Video::setBitRateAutomatic(bool isAutomatic) {
  // The argument is computed while the purpose is still automatic; after the switch, `bitRate`
  // would return the old stored rate instead.
  if (!isAutomatic) return setBitRate(bitRate());
  // A purpose that is already automatic is kept, so turning this on twice does not turn `Web` into
  // `Device`.
  if (!isBitRateAutomatic()) bitRatePurpose = BitRatePurpose::Device;
}

int64_t Video::minBitRate() const {
  return supportsBitRate() ? 16'000 : 0;
}

int64_t Video::maxBitRate() const {
  return supportsBitRate() ? 800'000'000 : 0;
}

// A codec at 0.1 bits per pixel gives 1920 x 1080 x 0.1 x 30 = 6,220,800 bits per second at 30
// frames. The likely picture stands in for an open size or rate, so there is an estimate even
// before a source is known.
uint64_t Video::naturalBitRate() const {
  const VideoCodec& codec = videoCodec();
  if (codec.bitRate > 0) return codec.bitRate;
  const Picture likely = likelyPicture();
  return saturate<uint64_t>(codec.bitsPerPixel * static_cast<double>(likely.size.pixels()) *
                            likely.rate.toDouble());
}

// Rounds down to whole kilobits and then applies the limits: 6,220,800 for the web is 3,732,480,
// which becomes 3,732,000. Where both limits are 0, so is the result.
uint64_t Video::automaticBitRate() const {
  const double rate = static_cast<double>(naturalBitRate()) * shareOfNaturalRate(bitRatePurpose);
  const int64_t wholeKilobits = saturate<int64_t>(rate) / 1000 * 1000;
  return saturate<uint64_t>(std::max(minBitRate(), std::min(wholeKilobits, maxBitRate())));
}

int32_t Video::segmentLength() const {
  // At a nominal 30 frames per second a segment has at least 900 frames.
  return saturate<int32_t>(likelyPicture().rate.nominal() * kSegmentSeconds);
}

std::string Video::codecType() const {
  return passesThrough ? platform::localizedString("PassThroughCodec")
                       : std::string(videoCodec().name);
}

std::string Video::frameRateString() const {
  const CRate rate = picture().rate;
  return rate.isValid() ? platform::localizedFormat("FrameRateSummaryFormat", rate.toDouble())
                        : platform::localizedString("AutomaticFrameRateSummary");
}

std::string Video::summary(uint32_t level) const {
  using platform::localizedFormat;
  using platform::localizedString;
  const Picture output = picture();
  // Before there is a source, the size in this mode is only an upper limit and has to be worded as
  // one.
  const char* sizeFormat =
      isUpToSize() && !source_ ? "UpToSizeSummaryFormat" : "FrameSizeSummaryFormat";
  Strings parts{codecType(),
                output.size.isValid()
                    ? localizedFormat(sizeFormat, output.size.width, output.size.height)
                    : localizedString("AutomaticFrameSizeSummary"),
                frameRateString()};
  // The details appear only where they tell something: progressive scan, square pixels and a color
  // without a display name are left out.
  if (level > 0) {
    if (output.fieldOrder != FieldOrder::Progressive) {
      parts.push_back(localizedString("InterlacedSummary"));
    }
    if (output.pixelAspectRatio != 1) {
      parts.push_back(localizedFormat("PixelAspectSummaryFormat", output.pixelAspectRatio));
    }
    if (auto color = ColorSpecDisplayName(GetColorSpecForColorInfo(resolvedColor()))) {
      parts.push_back(*color);
    }
    if (supportsBitRate()) {
      parts.push_back(localizedFormat("BitRateSummaryFormat", bitRate() / 1000));
    }
    if (usesMultiPass()) parts.push_back(localizedString("MultiPassSummary"));
  }
  return platform::join(parts, ", ");
}

}  // namespace tramo
