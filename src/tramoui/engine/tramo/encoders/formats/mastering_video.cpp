/*
 * Resolves a codec chosen by name against the list a derived class supplies, proposes values that
 * suit the source, and works out the start time code. An unset or unknown name falls back to the
 * first row, so the list must not be empty. adaptTo() stores the source's start, which the
 * automatic time code and the drop-frame default read later. validate() reports an unknown name or
 * unreadable time code and corrects neither.
 */
#include <algorithm>
#include <tuple>

#include <tramoui/engine/tramo/encoders/codec_families.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/mastering_video.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using Video = CMasteringVideoMediaEncoderSettings;

// A code of 0 matches nothing, so a source without a known codec cannot match a row whose own code
// is unset.
bool hasCode(const VideoCodec& codec, uint32_t code) {
  return code != 0 &&
         (codec.code == code || std::ranges::count(codec.formats, code, &VideoFormat::code));
}

bool takesAsItIs(const VideoCodec& codec, const CSourceDescription::Video& source) {
  return (!IsHDRColorSpace(source.color) || codec.gamut == VideoCodec::Gamut::HDR) &&
         codec.takes({{source.width, source.height}, source.frameRate, source.fieldOrder});
}

}  // namespace

const CFieldTable& Video::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CVideoMediaEncoderSettings>()
                                       .field("codec", &Self::codec_)
                                       .field("startTimeCode", &Self::startTimeCode)
                                       .field("dropFrame", &Self::dropsFrames_)
                                       .field("sourceStart", &Self::sourceStart_);
  return table;
}

VideoCodec Video::adopted(std::string_view code, std::string_view codecName) {
  // The row is copied, so the new name and rates stay out of the shared one. The code must be one
  // that findMovieCodec() knows.
  VideoCodec codec = *findMovieCodec(ustrel::fourCharCode(code));
  codec.profile = codecName;
  codec.rates = rates::standard();
  return codec;
}

VideoCodecs Video::proResCodecs() {
  return {adopted("apch", "ProRes422HQ"), adopted("apcn", "ProRes422"),
          adopted("apcs", "ProRes422LT"), adopted("apco", "ProRes422Proxy"),
          adopted("ap4h", "ProRes4444"),  adopted("ap4x", "ProRes4444XQ")};
}

const VideoCodec& Video::videoCodec() const {
  const auto found = std::ranges::find(codecs(), codec_, &VideoCodec::profile);
  return found == codecs().end() ? codecs().front() : *found;
}

bool Video::holdsCodec(uint32_t code) const {
  return std::ranges::any_of(codecs(),
                             [&](const VideoCodec& codec) { return hasCode(codec, code); });
}

std::string Video::codec() const {
  return codec_.empty() ? std::string(codecs().front().profile) : codec_;
}

// The name is stored first because conformToFormats() has to see the new codec's formats.
void Video::setCodec(std::string name) {
  codec_ = std::move(name);
  conformToFormats();
}

bool Video::validCodec(std::string_view name) const {
  return std::ranges::count(codecs(), name, &VideoCodec::profile) > 0;
}

std::string Video::bestFittingCodec() const {
  const VideoCodec& current = videoCodec();
  if (!source()) return std::string(current.profile);
  // False sorts before true, so the source's own codec comes first, then a row that takes the
  // source unchanged, then the current row. A row with the source's code that scores (false, true,
  // true) still beats a current one with (true, false, false). Remaining ties go to the earlier
  // row.
  const auto best = std::ranges::min_element(codecs(), {}, [&](const VideoCodec& codec) {
    return std::tuple(!hasCode(codec, source()->codec), !takesAsItIs(codec, *source()),
                      &codec != &current);
  });
  return std::string(best->profile);
}

FrameSize Video::bestFittingSize() const {
  const Picture output = picture();
  return output.format ? output.format->size : output.size;
}

FieldOrder Video::bestFittingFieldOrder() const {
  const Picture output = picture();
  return output.format ? output.format->fieldOrder : output.fieldOrder;
}

double Video::bestFittingPixelAspectRatio() const {
  const Picture output = picture();
  return output.format && !acceptsPixelAspectRatio(output.pixelAspectRatio)
             ? pixelAspectRatioOf(*output.format)
             : output.pixelAspectRatio;
}

bool Video::leavesNoSizeChoice() const {
  const VideoFormats& formats = videoCodec().formats;
  // A rate with two sizes leaves a choice. Formats of 720x576 at 25 and 720x486 at 29.97 leave
  // none, as the rate settles the size.
  const auto hasOtherSize = [&](const VideoFormat& one) {
    return std::ranges::any_of(formats, [&](const VideoFormat& other) {
      return other.rate == one.rate && other.size != one.size;
    });
  };
  return passesThrough || (!formats.empty() && std::ranges::none_of(formats, hasOtherSize));
}

std::string Video::aspectRatioSummary() const {
  const Picture likely = likelyPicture();
  // The limit lies about midway between 1.33 and 1.78. With square pixels, 1920x1080 is wide,
  // since 1920 exceeds 1674.
  const bool isWide = likely.size.width * likely.pixelAspectRatio > 1.55 * likely.size.height;
  return platform::localizedString(isWide ? "sixteenByNine" : "fourByThree");
}

Strings Video::startTimeCodeChoices() {
  return {kAutomaticTimeCode, "00:00:00:00", "01:00:00:00", "10:00:00:00"};
}

bool Video::isDropFrame() const {
  // An explicit choice wins. Otherwise a typed start time code counts without dropping, even when
  // the source drops frames.
  return dropsFrames_.value_or(startTimeCode == kAutomaticTimeCode && isSourceDropFrame() &&
                               likelyPicture().rate.allowsDropFrame());
}

// The label stays, as far as the other rate has its frame.
CTimeCode Video::automaticStartTimeCode() const {
  CTimeCode start(likelyPicture().rate, isDropFrame());
  if (!sourceStart_.isValid()) return start;
  CTimeCode::HMSF label = sourceStart_.hmsf();
  // Only the frame number is scaled: frame 20 at a nominal 25 becomes 24 at 30, and 29 at 30
  // becomes 23 at 24. The lower bound of 1 avoids a division by zero.
  label.frames =
      label.frames * start.rate().nominal() / std::max<int64_t>(1, sourceStart_.rate().nominal());
  start.setFromHMSF(label);
  return start;
}

std::optional<CTimeCode> Video::resolvedStartTimeCode() const {
  if (startTimeCode == kAutomaticTimeCode) return automaticStartTimeCode();
  CTimeCode start(likelyPicture().rate, isDropFrame());
  if (startTimeCode == kNoTimeCode) return start;
  // The text is read at the output's rate, and only its label is taken over, so start keeps the
  // drop-frame choice made above.
  const auto typed = CTimeCode::fromString(startTimeCode, start.rate());
  if (!typed || typed->isNegative()) return std::nullopt;
  start.setFromHMSF(typed->hmsf());
  return start;
}

bool Video::adaptTo(const CSourceDescription& source) {
  // The exchange returns the old start, which is compared with the new one. Calling the base class
  // first in the next line makes sure it runs even when only the start has moved.
  const bool hasMoved = std::exchange(sourceStart_, source.start) != source.start;
  return CVideoMediaEncoderSettings::adaptTo(source) || hasMoved;
}

void Video::validate(const CSourceDescription& source, Errors& findings) const {
  if (!source.video) return;
  // With an unknown name, videoCodec() would answer with the first row, and the base class would
  // judge the settings by a codec nobody chose.
  if (passesThrough || validCodec(codec())) {
    CVideoMediaEncoderSettings::validate(source, findings);
  } else {
    findings.push_back(finding(Finding::UnsupportedVideoCodec, "UnsupportedVideoCodecMsg", codec_));
  }
  if (!resolvedStartTimeCode()) {
    findings.push_back(finding(Finding::InvalidStartTimeCode, "InvalidStartTimeCodeMsg",
                               startTimeCode, likelyPicture().rate.toDouble()));
  }
}

}  // namespace tramo
