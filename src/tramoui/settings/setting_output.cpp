/*
 * Answers what a setting's encoder will write, such as its format, file names, media kinds, codecs
 * and summaries, and changes the extension and the media kinds. Getters pass a neutral answer
 * along with the question, for when the engine has none to give. Where two such answers are
 * nested, the outer one is for an engine failure and the inner one for a missing part, and the two
 * may differ. The readable summary is kept in a member between calls.
 */
#include <cmath>

#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/jobs/job.h>
#include <tramoui/settings/setting_engine.h>

namespace tramoui {

using namespace setting_engine;
using tramo::MediaMask;
using Text = Setting::Text;

Text Setting::encoderName() const {
  const std::string_view name = readEncoder(this, "Unknown", &Encoder::formatName);
  // An encoder with an empty format name gives no text at all, which callers can tell from the
  // fallback "Unknown".
  return name.empty() ? Text() : Text(name);
}

Text Setting::extension() const {
  return readEncoder(this, std::nullopt, &Encoder::filenameExtension);
}

void Setting::setExtension(const std::string& extension) {
  const auto change = changing("extension");
  // An empty extension is ignored, and the setting counts as modified only after a write that
  // succeeded.
  if (extension.empty()) return;
  if (write([&](Core& core) { core.encoder()->setFilenameExtension(extension); })) {
    setModified(true);
  }
}

Strings Setting::outputFilesFor(const std::string& path) const {
  if (path.empty()) return {};
  return readEncoder(this, {},
                     [&](const Encoder& encoder) { return encoder.outputFilesFor(path); });
}

bool Setting::canOutputBeUsedAsSource() const {
  return readEncoder(this, false, &Encoder::canOutputBeUsedAsSource);
}

bool Setting::usesAllSourceProperties() const {
  return guardedWithLine(
      "Error retrieving usesAllSourceProperties from mCPP->mSetting->m_encoder\n", false,
      [&] { return readPart(encoderOf(*this), false, &Encoder::usesAllSourceProperties); });
}

std::set<std::string> Setting::mediaTypes() const {
  return readEncoder(this, {}, [](const Encoder& encoder) {
    // A muxed stream carries both kinds, so it reports audio and video even where neither is
    // enabled by itself.
    const bool isMuxed = encoder.isMediaEnabled(MediaMask::Muxed);
    std::set<std::string> types;
    if (isMuxed || encoder.isMediaEnabled(MediaMask::Audio)) types.insert(SettingMediaTypeAudio);
    if (isMuxed || encoder.isMediaEnabled(MediaMask::Video)) types.insert(SettingMediaTypeVideo);
    return types;
  });
}

void Setting::setMediaTypes(const std::set<std::string>& types) {
  const auto change = changing("mediaTypes");
  const auto encoderChange = changing("encoderSettings");
  write([&](Core& core) {
    // Both kinds are written each time, so a kind that is not in the set is switched off and an
    // empty set switches off both.
    core.encoder()->setMediaEnabled(MediaMask::Audio, types.contains(SettingMediaTypeAudio));
    core.encoder()->setMediaEnabled(MediaMask::Video, types.contains(SettingMediaTypeVideo));
  });
}

bool Setting::supportsRetiming() const {
  return guarded(this, false, [&] {
    // A missing encoder, video or audio part is no obstacle to retiming and counts as true; a
    // failure of the engine answers false.
    return readPart(encoderOf(*this), true, [](const Encoder& encoder) {
      constexpr auto supports = &tramo::CMediaEncoderSettings::supportsRetiming;
      return readPart(encoder.video(), true, supports) && readPart(encoder.audio(), true, supports);
    });
  });
}

bool Setting::supportsParallelizationForSourceDuration(double seconds) const {
  // The negated test also catches NaN. A length that is not positive is replaced by the job's
  // range, and without a job, or with an empty range, by one hour.
  if (const auto holder = job(); holder && !(seconds > 0)) {
    seconds = holder->inOutTimeRange().duration.seconds();
  }
  if (!(seconds > 0)) seconds = 3600;

  return readEncoder(this, false, [&](const Encoder& encoder) {
    const int32_t fewestSegments = encoder.minimumSegmentCount();
    const auto video = encoder.video();
    // Fewer than two segments means nothing to run in parallel, and a segment length of zero or
    // less must not reach the division below.
    if (fewestSegments < 2 || !video || video->segmentLength() <= 0) return false;
    const double rate = video->frameRate().isValid() ? video->frameRate().toDouble() : 30;
    const double frames = std::trunc(seconds * rate);
    const double retimed = std::trunc(encoder.timeRemap_computePercentage() * frames / 100);
    // For example, 60 seconds at 25 frames a second are 1500 frames; a time remap of 50 percent
    // leaves 750, and segments of 300 frames give 2.5. That is enough for a minimum of 2 but not
    // of 3.
    return retimed / video->segmentLength() >= fewestSegments;
  });
}

Text Setting::summary() const {
  // Once there is a text it is answered again without asking the engine, so it stays as it was
  // until the member is reset. An answer of nothing is not kept, and the next call tries again.
  if (!readableString_) {
    readableString_ =
        readOr(std::nullopt, "", [](const Core& core) { return core.toReadableString(); });
  }
  return readableString_;
}

Text Setting::fileSummaryWithLevel(uint32_t level) const {
  // The fixed text is for an engine failure; a setting without an encoder answers nothing.
  return guarded(this, "file summary unavailable", [&] {
    return readPart(encoderOf(*this), std::nullopt,
                    [&](const Encoder& encoder) { return encoder.fileSummary(level); });
  });
}

Text Setting::videoSummaryWithLevel(uint32_t level) const {
  return readEncoder(this, std::nullopt,
                     [&](const Encoder& encoder) { return encoder.videoSummary(level); });
}

Text Setting::audioSummaryWithLevel(uint32_t level) const {
  return guardedWithLine("", std::nullopt, [&] {
    return readPart(encoderOf(*this), std::nullopt,
                    [&](const Encoder& encoder) { return encoder.audioSummary(level); });
  });
}

Text Setting::estimatedFileSizeString() const {
  return readEncoder(this, std::nullopt, &Encoder::estimatedFileSizeString);
}

Text Setting::dataRateString() const {
  return readEncoder(this, std::nullopt, &Encoder::dataRateString);
}

std::string Setting::videoCodecType() const {
  return guardedWithLine(
      "Error retrieving video codec type from mCPP->mSetting->m_encoder->videoCodecType()\n", "",
      [&] {
        return readPart(encoderOf(*this), std::nullopt, &Encoder::videoCodecType).value_or("");
      });
}

std::string Setting::audioCodecType() const {
  return readEncoder(this, std::nullopt, &Encoder::audioCodecType).value_or("");
}

Dictionary Setting::properties() const {
  return stored(&Core::properties);
}

Strings Setting::playbackCompatibility() const {
  return readEncoder(this, {}, &Encoder::playbackCompatibility);
}

}  // namespace tramoui
