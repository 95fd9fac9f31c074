// What will go wrong, or may, when a source is encoded with a video stream's choices.

#include <algorithm>
#include <cmath>

#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/engine/ustrel/media/media_facts.h>
#include <tramoui/platform/files.h>

namespace tramo {
namespace {

using Video = CVideoMediaEncoderSettings;

// Less than this is lost in rounding, or is the blanking of a television line.
constexpr double kVisibleDistortion = 0.04;

}  // namespace

// Findings are appended to the list and none stops the later checks. A stream that passes through,
// or a source without video, has nothing to check.
void Video::validate(const CSourceDescription& source, Errors& findings) const {
  if (!source.video || passesThrough) return;
  validateEdges(findings);
  validatePicture(findings);
  validateColor(findings);
  validateViews(findings);
  validateBitRate(findings);
}

void Video::validatePicture(Errors& findings) const {
  const Picture output = picture();
  // validateEdges may have added findings already, so only growth beyond this count ends the
  // method early.
  const size_t before = findings.size();
  // Without an explicit size or a usable source shape the size may simply be unknown, and that is
  // no fault of the choices.
  if ((isExplicitSize() || sourceShape()) && !acceptsSize(output.size)) {
    // The advice follows the reason: a list of formats, the largest size, or odd lengths.
    const VideoCodec& codec = videoCodec();
    if (!codec.formats.empty()) {
      findings.push_back(finding(Finding::UnsupportedFrameSize, "UnlistedFrameSizeMsg", codecType(),
                                 output.size.width, output.size.height));
    } else if (!codec.fits(output.size)) {
      findings.push_back(finding(Finding::UnsupportedFrameSize, "FrameSizeOutOfRangeMsg",
                                 codecType(), output.size.width, output.size.height,
                                 codec.maxSize.width, codec.maxSize.height));
    } else {
      findings.push_back(finding(Finding::UnsupportedFrameSize, "OddFrameSizeMsg", codecType(),
                                 output.size.width, output.size.height));
    }
  }
  if (output.rate.isValid() && !acceptsFrameRate(output.rate)) {
    findings.push_back(finding(Finding::UnsupportedFrameRate, "UnsupportedFrameRateMsg",
                               codecType(), output.rate.toDouble()));
  }
  if (!acceptsPixelAspectRatio(storedPixelAspectRatio)) {
    findings.push_back(finding(Finding::UnsupportedPixelAspectRatio,
                               "UnsupportedPixelAspectRatioMsg", codecType(),
                               storedPixelAspectRatio));
  }
  // The rest would only repeat what has been said.
  if (findings.size() > before) return;

  // Size and rate can each be in the list without occurring together. If it holds 1920x1080 at
  // 29.97 and 1280x720 at 59.94, then 1920x1080 at 59.94 passes the checks above, but the nearest
  // format goes by size and has the other rate.
  if (output.format && output.format->rate != exactRate(output.rate) && output.rate.isValid()) {
    findings.push_back(finding(Finding::UnsupportedVideoFormat, "UnsupportedVideoFormatMsg",
                               codecType(), output.size.width, output.size.height,
                               output.rate.toDouble()));
  } else if (!allowsFieldOrder(output.fieldOrder)) {
    findings.push_back(
        finding(Finding::UnsupportedFieldOrder, "UnsupportedFieldOrderMsg", codecType()));
  }
}

void Video::validateEdges(Errors& findings) const {
  const auto source = sourceShape();
  // A source with a valid size but no shape has been cropped to less than a pixel.
  if (!source && sourceSize().isValid()) {
    findings.push_back(finding(Finding::CroppingLeavesNothing, "CroppingLeavesNothingMsg",
                               source_->width, source_->height));
  }
  const Picture output = picture();
  if (!source || !output.size.isValid()) return;

  const Edges border = padding();
  const auto width = static_cast<double>(output.size.width - border.horizontal());
  const auto height = static_cast<double>(output.size.height - border.vertical());
  // Manual padding is not limited by the frame, so the differences can be zero or negative. The
  // method must return then, as the aspect below would be meaningless.
  if (width < 1 || height < 1) {
    findings.push_back(finding(Finding::PaddingLeavesNothing, "PaddingLeavesNothingMsg",
                               output.size.width, output.size.height));
    return;
  }
  const double aspect = width * output.pixelAspectRatio / height;
  // Two pixels on the shorter side are allowed for rounding to even lengths. This exceeds
  // kVisibleDistortion only when that side is below 50 pixels: at 40 it gives 0.05.
  const double rounding = 2 / std::min(width, height);
  // The logarithm treats too wide and too narrow alike. Filling a 4:3 frame from a 16:9 source
  // gives 0.29 and is reported.
  if (std::abs(std::log(aspect / source->aspect())) > std::max(kVisibleDistortion, rounding)) {
    findings.push_back(
        finding(Finding::PictureDistorted, "PictureDistortedMsg", source->aspect(), aspect));
  }
}

void Video::validateColor(Errors& findings) const {
  const ustrel::ColorInfo color = resolvedColor();
  // For Source, the resolved color is looked up by name. A color that has one must be among the
  // allowed specs like an explicit choice.
  const ColorSpec spec =
      colorSpec == ColorSpec::Source ? GetColorSpecForColorInfo(color) : colorSpec;
  // A source's color without a name is carried along, as long as the codec has the range for it.
  const bool isCarried =
      colorSpec == ColorSpec::Source && spec == ColorSpec::Unknown
          ? !IsHDRColorSpace(color) || videoCodec().gamut == VideoCodec::Gamut::HDR
          : std::ranges::count(allowedColorSpecs(), spec) > 0;
  if (!isCarried) {
    const CStringRef name = ColorSpecDisplayName(spec);
    // A spec without a display name gets a localized text for an unknown color space, so name is
    // never dereferenced when null.
    findings.push_back(finding(Finding::UnsupportedColorSpace, "UnsupportedColorSpaceMsg",
                               codecType(),
                               name ? *name : platform::localizedString("ColorSpaceUnknown")));
  }
  // The table's file lies outside the settings and can vanish after it was chosen, so the disk is
  // asked at each validation.
  if (resolvedCameraLUT() == CameraLogSpec::Custom && !platform::isRegularFile(customLUT_.path())) {
    findings.push_back(finding(Finding::LookUpTableMissing, "LookUpTableMissingMsg",
                               customLUT_.lastPathComponent()));
  }
}

void Video::validateViews(Errors& findings) const {
  const auto isMissing = [&](Purpose purpose) {
    return (purpose == Purpose::LeftEye || purpose == Purpose::RightEye) && !sourceHasEye(purpose);
  };
  // One finding covers both eyes, even if the source lacks the two of them.
  if (std::ranges::any_of(purposes(), isMissing)) {
    findings.push_back(finding(Finding::SourceLacksEye, "SourceLacksEyeMsg"));
  }
  if (preserveAlpha && source_ && source_->hasAlpha && !videoCodec().has(VideoCodec::kAlpha)) {
    findings.push_back(finding(Finding::AlphaNotPreserved, "AlphaNotPreservedMsg", codecType()));
  }
}

void Video::validateBitRate(Errors& findings) const {
  if (!allowsBitRateEditing()) return;
  // The rate is brought into the range of an integer before it is compared, and both bounds are
  // themselves allowed.
  const auto rate = saturate<int64_t>(bitRate());
  if (rate < minBitRate() || rate > maxBitRate()) {
    // The message gets thousands, with the remainder cut off, so a rate just outside a bound can
    // show the same number as the bound.
    findings.push_back(finding(Finding::VideoBitRateOutOfRange, "VideoBitRateOutOfRangeMsg",
                               rate / 1000, minBitRate() / 1000, maxBitRate() / 1000));
  }
}

}  // namespace tramo
