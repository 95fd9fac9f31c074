/*
 * Decides whether the source's video frames can be copied unchanged, and reports a finding when
 * that was chosen but cannot be done. The choice itself lives in the video stream's
 * `passesThrough`. Nothing here clears it when the speed or the source rules it out, so it takes
 * effect again once the obstacle is gone.
 */
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/pass_through_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramo {

bool CPassThroughEncoderSettings::isRetimed() const {
  const double percentage = timeRemap_computePercentage();
  // 50 or 200 is retimed; 100 is not, and neither is a result of 0 or less.
  return percentage > 0 && percentage != 100;
}

bool CPassThroughEncoderSettings::videoPassThroughAllowed() const {
  if (isRetimed()) return false;
  // Without a source nothing but the speed can speak against copying, so the choice stays open.
  if (!source()) return true;
  const auto& video = source()->video;
  return video && video->codec != 0 && holdsVideoCodec(video->codec);
}

bool CPassThroughEncoderSettings::videoPassThrough() const {
  return video()->passesThrough;
}

void CPassThroughEncoderSettings::setVideoPassThrough(bool passesThrough) {
  video()->passesThrough = passesThrough;
}

void CPassThroughEncoderSettings::validateContainer(const CSourceDescription& source,
                                                    Errors& findings) const {
  if (source.video && isMediaEnabled(MediaMask::Video) && videoPassThrough() &&
      !videoPassThroughAllowed()) {
    findings.push_back(finding(Finding::PassThroughNotPossible, "VideoPassThroughNotPossibleMsg"));
  }
}

}  // namespace tramo
