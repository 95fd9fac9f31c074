#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/encoders/file_copy_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/media_extended.h>

namespace tramo {
namespace {

using ustrel::CString;

// What a movie cannot be written with stays as the format's default.
void imitate(const CMedia& media, CQTVideoMediaEncoderSettings& video) {
  const auto& facts = *media.video();
  if (findMovieCodec(facts.codec)) video.setCodecString(CString::createFrom4CharCode(facts.codec));
  video.setSize({facts.width, facts.height});
  video.setFrameRate(media.duration().rate());
  video.setAutomaticRate(0);
  video.setFieldOrder(static_cast<FieldOrder>(facts.fieldOrder));
  video.storedPixelAspectRatio = facts.pixelAspectRatio;
  video.preserveAlpha = facts.hasAlpha && video.supportsPreserveAlpha();
  const ustrel::ColorSpec color = ustrel::GetColorSpecForColorInfo(media.effectiveColor().color);
  if (color != ustrel::ColorSpec::Unknown) video.colorSpec = color;
}

void imitate(const CMedia& media, CQTAudioMediaEncoderSettings& audio) {
  audio.setSampleInfo(*media.mixedAudio());
  audio.automaticChannelLayout = audio.automaticSampleRate = audio.automaticSampleSize = false;
  uint32_t codec = kCodecLinearPCM;
  for (const auto& [name, code] : audio.supportedCodecs()) {
    if (code == media.audio()->codec) codec = code;
  }
  audio.setCodec(codec);
}

}  // namespace

CSharedObjectRef<CCoreSettings> CCoreSettings::NewFromMedia(const CURL& url) {
  const CMediaRef media = CMediaExtended::New(url);
  if (!media->hasVideo() && !media->hasAudio()) return makeRef<CCoreSettings>(nullptr);

  const auto movie = makeRef<CQTEncoderSettings>();
  movie->setMediaEnabled(MediaMask::Video, media->hasVideo());
  movie->setMediaEnabled(MediaMask::Audio, media->hasAudio());
  if (media->hasVideo()) imitate(*media, *movie->video().as<CQTVideoMediaEncoderSettings>());
  if (media->hasAudio()) imitate(*media, *movie->audio().as<CQTAudioMediaEncoderSettings>());
  return makeRef<CCoreSettings>(movie);
}

bool CCoreSettings::updateForJob(const CJob& job) {
  if (!encoder_) return false;
  const auto copy = encoder_.as<CFileCopyEncoderSettings>();
  const bool isRenamed = copy && copy->takeExtensionOf(job.sourceURL);
  return encoder_->adaptTo(job.sourceDescription()) || isRenamed;
}

}  // namespace tramo
