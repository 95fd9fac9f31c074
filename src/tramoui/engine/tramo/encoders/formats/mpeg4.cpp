/*
 * Narrows the QuickTime settings to what an MPEG-4 file takes, H.264 or HEVC video and AAC sound.
 * The video type is not stored: it is read from the codec and written back to it, so there is no
 * second value to keep in step.
 */
#include <tramoui/engine/tramo/encoders/formats/mpeg4.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

using Video = CMPEG4VideoMediaEncoderSettings;

const CFieldTable& Video::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CQTVideoMediaEncoderSettings>();
  return table;
}

// Any codec other than HEVC reads as H.264.
MPEG4VideoType Video::videoType() const {
  return codecCode() == kCodecHEVC ? MPEG4VideoType::HEVC : MPEG4VideoType::H264;
}

void Video::setVideoType(MPEG4VideoType type) {
  // Checked before anything is set, so an unknown value leaves the codec alone instead of passing
  // for H.264 below.
  if (type != MPEG4VideoType::H264 && type != MPEG4VideoType::HEVC) {
    throw CException("unknown MPEG-4 video type", CException::Type::BadInput);
  }
  setCodecString(
      ustrel::CString::createFrom4CharCode(type == MPEG4VideoType::HEVC ? kCodecHEVC : kCodecH264));
}

bool Video::acceptsCodec(const VideoCodec& codec) const {
  return codec.code == kCodecH264 || codec.code == kCodecHEVC;
}

const CFieldTable& CMPEG4AudioMediaEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CQTAudioMediaEncoderSettings>();
  return table;
}

const CFieldTable& CMPEG4EncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>()
                                       .field("networkMode", &Self::networkMode)
                                       .field("enhancedPodcast", &Self::enhancedPodCast);
  return table;
}

CMPEG4EncoderSettings::CMPEG4EncoderSettings()
    : CEncoderSettings(makeRef<Video>(), makeRef<CMPEG4AudioMediaEncoderSettings>()) {}

}  // namespace tramo
