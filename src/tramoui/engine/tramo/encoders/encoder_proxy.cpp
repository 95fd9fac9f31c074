/*
 * Describes the media that an encode is going to make and turns the description into a URL. The
 * facts come from the settings of the enabled streams, leaving out those the source lacks. Start
 * and duration are then recounted at the rate of the output.
 */
#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/engine/ustrel/media/video_utilities.h>

namespace tramo {
namespace {

namespace media = ustrel::CVideoUtilities;

media::CVideoFacts factsOf(const CVideoMediaEncoderSettings& video) {
  const auto picture = video.picture();
  media::CVideoFacts facts;
  facts.codec = video.writtenCodecCode();
  facts.width = picture.size.width;
  facts.height = picture.size.height;
  facts.pixelAspectRatio = picture.pixelAspectRatio;
  facts.fieldOrder = static_cast<media::FieldOrder>(picture.fieldOrder);
  facts.bitDepth = video.bitsPerComponent();
  // Alpha needs both the user's wish and a codec that can carry it.
  facts.hasAlpha = video.preserveAlpha && video.videoCodec().has(VideoCodec::kAlpha);
  facts.color = video.resolvedColor();
  return facts;
}

// The same time, counted in frames of another rate.
CTimeCode atRate(const CTimeCode& time, CTimeCode::CRate rate) {
  // An invalid rate, as when no stream is left, returns the time untouched.
  if (!time.isValid() || !rate.isValid() || time.rate() == rate) return time;
  CTimeCode converted(rate, time.isDropFrame());
  converted.setFromCMTime(time.getCMTime(), platform::Rounding::Nearest);
  return converted;
}

}  // namespace

CURL CEncoderSettings::proxyURL(const CURL& output, const CTimeCode& start,
                                const CTimeCode& duration) const {
  media::CMediaFacts facts;
  CTimeCode::CRate rate;
  // A stream that the source lacks will not be in the output either.
  if (enabledStream(MediaMask::Audio) && (!source_ || source_->audio)) {
    facts.audio.emplace_back().sampleInfo = audio()->sampleInfo();
    rate = CTimeCode::CRate(audio()->sampleInfo().rate);
  }
  if (enabledStream(MediaMask::Video) && (!source_ || source_->video)) {
    facts.video.push_back(factsOf(*video()));
    // Video comes second so that its rate replaces the sample rate: ten seconds count as 250
    // frames at 25 fps, but as 480,000 samples in a 48 kHz output without video.
    rate = video()->picture().rate;
  }
  facts.start = atRate(start, rate);
  // Retiming applies to the duration only and precedes the change of rate.
  facts.duration = atRate(retimed(duration), rate);
  return media::CreateProxyMediaURL(output, facts);
}

}  // namespace tramo
