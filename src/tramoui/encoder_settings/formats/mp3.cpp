/*
 * Presents the engine's MP3 audio settings as host properties, with the data rate in kbps where
 * the engine keeps bits per second. The legal rates come from `MP3::kDataRates`, which supplies
 * the limits and the validator. Joint stereo depends on the channel layout: `setChannelLayout`
 * applies the layout first and then clears the switch if the layout does not have two channels.
 */
#include <algorithm>

#include <tramoui/encoder_settings/formats/mp3.h>
#include <tramoui/engine/tramo/encoders/formats/mp3.h>

namespace tramoui {

using namespace platform;

using MP3 = tramo::CMP3AudioMediaEncoderSettings;

const Class& KRMP3EncoderSettings::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRMP3EncoderSettings");
  return info;
}

// Creates an audio stream and no video stream.
void KRMP3EncoderSettings::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(
      KRMP3AudioMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.audio()));
}

// The rate text and the sample rate are read again after a new data rate, and both joint stereo
// properties after a new layout, since `setChannelLayout` may have switched joint stereo off.
const Class& KRMP3AudioMediaEncoderSettings::classInfo() {
  static const Class info =
      describe<Self, KRAudioMediaEncoderSettings>("KRMP3AudioMediaEncoderSettings")
          .property("audioDataRateKbps", &Self::audioDataRateKbps, &Self::setAudioDataRateKbps)
          .validator("audioDataRateKbps", &Self::validateAudioDataRateKbps)
          .property("minAudioDataRateKbps", &Self::minAudioDataRateKbps)
          .property("maxAudioDataRateKbps", &Self::maxAudioDataRateKbps)
          .property("audioDataRateKbpsString", &Self::audioDataRateKbpsString)
          .property("jointStereoPossible", &Self::jointStereoPossible)
          .property("useVBREncoding", &Self::useVBREncoding, &Self::setUseVBREncoding)
          .property("smartAdjustments", &Self::smartAdjustments, &Self::setSmartAdjustments)
          .property("jointStereo", &Self::jointStereo, &Self::setJointStereo)
          .property("filterBelow10Hz", &Self::filterBelow10Hz, &Self::setFilterBelow10Hz)
          .affectedBy({"audioDataRateKbpsString", "sampleRate"}, {"audioDataRateKbps"})
          .affectedBy({"jointStereo", "jointStereoPossible"}, {"channelLayout"});
  return info;
}

CSharedObjectRef<MP3> KRMP3AudioMediaEncoderSettings::MP3AudioMediaEncoderSettingsRef() const {
  return engineRef<MP3>();
}

void KRMP3AudioMediaEncoderSettings::setChannelLayout(
    const std::shared_ptr<KRAudioChannelLayout>& layout) {
  // Held to the end of the method, so the layout and the joint stereo switch that follows from it
  // fall within one change of `channelLayout`.
  const auto change = changing("channelLayout");
  KRAudioMediaEncoderSettings::setChannelLayout(layout);
  // Must come after the base call, because `jointStereoPossible` looks at the current layout;
  // before it, the test would judge the old one.
  if (!jointStereoPossible()) setJointStereo(false);
}

int32_t KRMP3AudioMediaEncoderSettings::minAudioDataRateKbps() const {
  return std::ranges::min(MP3::kDataRates);
}

int32_t KRMP3AudioMediaEncoderSettings::maxAudioDataRateKbps() const {
  return std::ranges::max(MP3::kDataRates);
}

int32_t KRMP3AudioMediaEncoderSettings::audioDataRateKbps() const {
  // Whole kbps: 128000 bits per second reads as 128, and a remainder below 1000 is dropped. The
  // fallback is the highest legal rate, not 0.
  return read(maxAudioDataRateKbps(), [](const MP3& audio) { return audio.bitRate / 1000; });
}

void KRMP3AudioMediaEncoderSettings::setAudioDataRateKbps(int32_t kbps) {
  // The product is formed in 64 bits and then limited: 3000000 kbps would be 3000000000, which is
  // beyond `int32_t`, so the largest `int32_t` is stored. Snapping to a legal rate is the work of
  // the validator and does not happen here.
  edit("audioDataRateKbps",
       [&](MP3& audio) { audio.bitRate = saturate<int32_t>(int64_t{kbps} * 1000); });
}

bool KRMP3AudioMediaEncoderSettings::validateAudioDataRateKbps(int32_t& kbps, Error*) const {
  // Picks the table entry with the smallest distance. Between 128 and 160, a proposal of 150 is 22
  // and 10 away, so 160 wins; at 144 both are 16 away and `min` keeps the one that comes first in
  // the table. `legal` is 64 bits wide, so an extreme proposal cannot overflow the subtraction.
  kbps =
      std::ranges::min(MP3::kDataRates, {}, [&](int64_t legal) { return std::abs(legal - kbps); });
  // A proposal is corrected and never refused.
  return true;
}

std::string KRMP3AudioMediaEncoderSettings::audioDataRateKbpsString() const {
  return localizedFormat("dataRateKbpsFmt", audioDataRateKbps());
}

bool KRMP3AudioMediaEncoderSettings::jointStereoPossible() const {
  // Exactly two channels: mono and surround layouts both give false.
  return ustrel::channelCount(channelLayout()->layoutTag()) == 2;
}

bool KRMP3AudioMediaEncoderSettings::useVBREncoding() const {
  return stored(&MP3::useVBREncoding, false);
}

void KRMP3AudioMediaEncoderSettings::setUseVBREncoding(bool isOn) {
  store("useVBREncoding", &MP3::useVBREncoding, isOn);
}

bool KRMP3AudioMediaEncoderSettings::smartAdjustments() const {
  return stored(&MP3::smartAdjustments, false);
}

void KRMP3AudioMediaEncoderSettings::setSmartAdjustments(bool isOn) {
  store("smartAdjustments", &MP3::smartAdjustments, isOn);
}

bool KRMP3AudioMediaEncoderSettings::jointStereo() const {
  return stored(&MP3::jointStereo, false);
}

void KRMP3AudioMediaEncoderSettings::setJointStereo(bool isOn) {
  store("jointStereo", &MP3::jointStereo, isOn);
}

bool KRMP3AudioMediaEncoderSettings::filterBelow10Hz() const {
  return stored(&MP3::filterBelow10Hz, false);
}

void KRMP3AudioMediaEncoderSettings::setFilterBelow10Hz(bool isOn) {
  store("filterBelow10Hz", &MP3::filterBelow10Hz, isOn);
}

}  // namespace tramoui
