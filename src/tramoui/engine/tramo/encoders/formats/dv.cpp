/*
 * Builds the settings of a DV stream from a video and an audio class that narrow the QuickTime
 * ones. Both classes are local to this code and reach callers only through the base class, to
 * which the constructor of CDVStreamEncoderSettings hands them. What they do not override behaves
 * as in a QuickTime movie.
 */
#include <tramoui/engine/tramo/encoders/formats/dv.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_audio.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_video.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

class DVVideo : public CQTVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(DVVideo)

 public:
  DVVideo() { setCodecFamilyName("DV"); }

  bool supports360Metadata() const override { return false; }

 protected:
  // Tests the family rather than single codecs, so the family chosen in the constructor has to
  // stay among those accepted here.
  bool acceptsCodec(const VideoCodec& codec) const override {
    return codec.family == "DV" || codec.family == "DVCPRO50";
  }
};

const CFieldTable& DVVideo::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CQTVideoMediaEncoderSettings>();
  return table;
}

class DVAudio : public CQTAudioMediaEncoderSettings {
  TRAMO_XML_OBJECT(DVAudio)

 public:
  // Linear PCM is the one codec passed on, and with a single layout and sample size only the
  // sample rate is left to choose.
  DVAudio() : CQTAudioMediaEncoderSettings({kCodecLinearPCM}) {}

  std::vector<ustrel::LayoutTag> supportedLayouts() const override {
    return {ustrel::kLayoutStereo};
  }
  std::vector<int32_t> supportedSampleRates() const override { return {32000, 44100, 48000}; }
  std::vector<int32_t> supportedSampleSizes() const override { return {16}; }
};

const CFieldTable& DVAudio::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CQTAudioMediaEncoderSettings>();
  return table;
}

}  // namespace

const CFieldTable& CDVStreamEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>();
  return table;
}

CDVStreamEncoderSettings::CDVStreamEncoderSettings()
    : CEncoderSettings(makeRef<DVVideo>(), makeRef<DVAudio>()) {}

}  // namespace tramo
