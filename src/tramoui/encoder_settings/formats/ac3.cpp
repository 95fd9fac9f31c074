#include <algorithm>
#include <utility>

#include <tramoui/encoder_settings/formats/ac3.h>

namespace tramoui {

using Container = tramo::CAC3EncoderSettings;
using AC3 = tramo::CAC3AudioMediaEncoderSettings;

const Class& KRAC3EncoderSettings::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRAC3EncoderSettings")
                                .property("dolbyDigitalFileType", &Self::dolbyDigitalFileType,
                                          &Self::setDolbyDigitalFileType);
  return info;
}

void KRAC3EncoderSettings::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(
      KRAC3AudioMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.audio()));
}

AC3::FileType KRAC3EncoderSettings::dolbyDigitalFileType() const {
  return read({}, [](const Container& ac3) { return ac3.stream()->fileType; });
}

void KRAC3EncoderSettings::setDolbyDigitalFileType(FileType type) {
  const auto change = changing("dolbyDigitalFileType");
  if (!edit([&](Container& ac3) { ac3.stream()->fileType = type; })) return;
  setFilenameExtension(
      read(std::nullopt, [](const Container& ac3) { return ac3.stream()->fileExtension(); }));
}

const Class& KRAC3AudioMediaEncoderSettings::classInfo() {
  static const Class info =
      describe<Self, KRAudioMediaEncoderSettings>("KRAC3AudioMediaEncoderSettings")
          .property("targetSystem", &Self::targetSystem, &Self::setTargetSystem)
          .property("codingMode", &Self::codingMode, &Self::setCodingMode)
          .property("dataRate", &Self::dataRate, &Self::setDataRate)
          .property("minDataRate", &Self::minDataRate)
          .property("maxDataRate", &Self::maxDataRate)
          .property("dataRates", &Self::dataRates)
          .property("DDDataRates", &Self::DDDataRates)
          .property("DDPlusDataRates", &Self::DDPlusDataRates)
          .property("bitstreamMode", &Self::bitstreamMode, &Self::setBitstreamMode)
          .property("stereoDownmixMode", &Self::stereoDownmixMode, &Self::setStereoDownmixMode)
          .property("dialogNormalization", &Self::dialogNormalization,
                    &Self::setDialogNormalization)
          .validator("dialogNormalization", &Self::validateDialogNormalization)
          .property("LoRoCenterDownMix", &Self::LoRoCenterDownMix, &Self::setLoRoCenterDownMix)
          .property("LoRoSurroundDownMix", &Self::LoRoSurroundDownMix,
                    &Self::setLoRoSurroundDownMix)
          .property("LtRtCenterDownMix", &Self::LtRtCenterDownMix, &Self::setLtRtCenterDownMix)
          .property("LtRtSurroundDownMix", &Self::LtRtSurroundDownMix,
                    &Self::setLtRtSurroundDownMix)
          .property("surroundMode", &Self::surroundMode, &Self::setSurroundMode)
          .property("surroundEXMode", &Self::surroundEXMode, &Self::setSurroundEXMode)
          .property("DRCLineMode", &Self::DRCLineMode, &Self::setDRCLineMode)
          .property("DRCRFMode", &Self::DRCRFMode, &Self::setDRCRFMode)
          .property("deemphasisOn", &Self::deemphasisOn, &Self::setDeemphasisOn)
          .property("lowPassForFullBandwidthOn", &Self::lowPassForFullBandwidthOn,
                    &Self::setLowPassForFullBandwidthOn)
          .property("DCHighpassOn", &Self::DCHighpassOn, &Self::setDCHighpassOn)
          .property("LFELowPassOn", &Self::LFELowPassOn, &Self::setLFELowPassOn)
          .property("phase90On", &Self::phase90On, &Self::setPhase90On)
          .property("A3DAttenuationOn", &Self::A3DAttenuationOn, &Self::setA3DAttenuationOn)
          .property("isPhase90Editable", &Self::isPhase90Editable)
          .property("isStereoDownmixEditable", &Self::isStereoDownmixEditable)
          .property("isLoRoCenterDownMixEditable", &Self::isLoRoCenterDownMixEditable)
          .property("isLoRoSurroundDownMixEditable", &Self::isLoRoSurroundDownMixEditable)
          .property("isLtRtCenterDownMixEditable", &Self::isLtRtCenterDownMixEditable)
          .property("isLtRtSurroundDownMixEditable", &Self::isLtRtSurroundDownMixEditable)
          .property("isSurroundModeEditable", &Self::isSurroundModeEditable)
          .property("isSurroundEXModeEditable", &Self::isSurroundEXModeEditable)
          .property("isLFELowPassEditable", &Self::isLFELowPassEditable)
          .property("isKaraokeEnabled", &Self::isKaraokeEnabled)
          .affectedBy({"codingMode", "bitstreamMode"}, {"channelLayout"})
          .affectedBy("channelLayout", {"codingMode"})
          .affectedBy({"minDataRate", "maxDataRate", "dataRate"}, {"channelLayout", "targetSystem"})
          .affectedBy("dataRates", {"channelLayout", "targetSystem", "minDataRate", "maxDataRate"})
          // Dolby Digital Plus has rates and a downmix of its own.
          .affectedBy({"minDataRate", "maxDataRate", "dataRate", "dataRates", "stereoDownmixMode"},
                      {"encoderSettings.dolbyDigitalFileType"})
          .affectedBy(
              {"isPhase90Editable", "isStereoDownmixEditable", "isLoRoCenterDownMixEditable",
               "isLoRoSurroundDownMixEditable", "isLtRtCenterDownMixEditable",
               "isLtRtSurroundDownMixEditable", "isSurroundModeEditable",
               "isSurroundEXModeEditable", "isLFELowPassEditable", "isKaraokeEnabled"},
              {"channelLayout"});
  return info;
}

CSharedObjectRef<AC3> KRAC3AudioMediaEncoderSettings::AC3AudioMediaEncoderSettingsRef() const {
  return engineRef<AC3>();
}

KRAudioChannelLayout::List KRAC3AudioMediaEncoderSettings::supportedChannelLayouts() const {
  return KRAudioChannelLayout::layoutsWithLayoutTags(AC3::Layouts());
}

AC3::TargetSystem KRAC3AudioMediaEncoderSettings::targetSystem() const {
  return read({}, [](const AC3& audio) { return audio.targetSystem; });
}

void KRAC3AudioMediaEncoderSettings::setTargetSystem(TargetSystem system) {
  edit("targetSystem", [&](AC3& audio) { audio.targetSystem = system; });
}

AC3::CodingMode KRAC3AudioMediaEncoderSettings::codingMode() const {
  return read({}, [](const AC3& audio) { return audio.audioCodingMode(); });
}

void KRAC3AudioMediaEncoderSettings::setCodingMode(CodingMode mode) {
  edit("codingMode", [&](AC3& audio) { audio.setAudioCodingMode(mode); });
}

int32_t KRAC3AudioMediaEncoderSettings::dataRate() const {
  return read(0, [](const AC3& audio) { return audio.validDataRate(); });
}

void KRAC3AudioMediaEncoderSettings::setDataRate(int32_t rate) {
  edit("dataRate", [&](AC3& audio) { audio.dataRate = rate; });
}

int32_t KRAC3AudioMediaEncoderSettings::minDataRate() const {
  return read(0, [](const AC3& audio) { return audio.minValidDataRate(); });
}

int32_t KRAC3AudioMediaEncoderSettings::maxDataRate() const {
  return read(0, [](const AC3& audio) { return audio.maxValidDataRate(); });
}

std::vector<int32_t> KRAC3AudioMediaEncoderSettings::dataRates() const {
  return read({}, [](const AC3& audio) { return audio.validDataRates(); });
}

const std::vector<int32_t>& KRAC3AudioMediaEncoderSettings::DDDataRates() const {
  return AC3::DataRates(AC3::FileType::DolbyDigital);
}

const std::vector<int32_t>& KRAC3AudioMediaEncoderSettings::DDPlusDataRates() const {
  return AC3::DataRates(AC3::FileType::DolbyDigitalPlus);
}

// An observer that wants the old value reads the property again, and must get the stored one.
void KRAC3AudioMediaEncoderSettings::resetOnce(void (Self::*setter)(int32_t)) {
  if (std::exchange(isResetting_, true)) return;
  (this->*setter)(0);
  isResetting_ = false;
}

int32_t KRAC3AudioMediaEncoderSettings::bitstreamMode() {
  const bool isStale = read(false, [](const AC3& audio) {
    return audio.audioCodingMode() == CodingMode::Mono &&
           audio.bitstreamMode == AC3::kKaraokeBitstreamMode;
  });
  if (isStale) resetOnce(&Self::setBitstreamMode);
  return read(0, [](const AC3& audio) { return audio.bitstreamMode; });
}

void KRAC3AudioMediaEncoderSettings::setBitstreamMode(int32_t mode) {
  edit("bitstreamMode", [&](AC3& audio) { audio.bitstreamMode = mode; });
}

int32_t KRAC3AudioMediaEncoderSettings::stereoDownmixMode() {
  const bool isStale = read(false, [](const AC3& audio) {
    return audio.fileType == AC3::FileType::DolbyDigital &&
           audio.stereoDownmixMode == AC3::kProLogicIIDownmix;
  });
  if (isStale) resetOnce(&Self::setStereoDownmixMode);
  return read(0, [](const AC3& audio) { return audio.stereoDownmixMode; });
}

void KRAC3AudioMediaEncoderSettings::setStereoDownmixMode(int32_t mode) {
  edit("stereoDownmixMode", [&](AC3& audio) { audio.stereoDownmixMode = mode; });
}

int32_t KRAC3AudioMediaEncoderSettings::dialogNormalization() const {
  return read(0, [](const AC3& audio) { return -audio.dialogNormalization; });
}

void KRAC3AudioMediaEncoderSettings::setDialogNormalization(int32_t level) {
  edit("dialogNormalization",
       [&](AC3& audio) { audio.dialogNormalization = saturate<int16_t>(-int64_t{level}); });
}

bool KRAC3AudioMediaEncoderSettings::validateDialogNormalization(int32_t& level,
                                                                 Error* error) const {
  if (level > 0) level = -level;
  return (level != 0 && level > -32) ||
         fail(error, {KRAC3AudioMediaEncoderSettingsDomain, kInvalidDialogNormalizationCode,
                      localizedString("InvalidDialogNormalization")});
}

int32_t KRAC3AudioMediaEncoderSettings::LoRoCenterDownMix() const {
  return read(0, [](const AC3& audio) { return audio.LoRoCenterDownMix; });
}

void KRAC3AudioMediaEncoderSettings::setLoRoCenterDownMix(int32_t code) {
  edit("LoRoCenterDownMix", [&](AC3& audio) { audio.LoRoCenterDownMix = code; });
}

int32_t KRAC3AudioMediaEncoderSettings::LoRoSurroundDownMix() const {
  return read(0, [](const AC3& audio) { return audio.LoRoSurroundDownMix; });
}

void KRAC3AudioMediaEncoderSettings::setLoRoSurroundDownMix(int32_t code) {
  edit("LoRoSurroundDownMix", [&](AC3& audio) { audio.LoRoSurroundDownMix = code; });
}

int32_t KRAC3AudioMediaEncoderSettings::LtRtCenterDownMix() const {
  return read(0, [](const AC3& audio) { return audio.LtRtCenterDownMix; });
}

void KRAC3AudioMediaEncoderSettings::setLtRtCenterDownMix(int32_t code) {
  edit("LtRtCenterDownMix", [&](AC3& audio) { audio.LtRtCenterDownMix = code; });
}

int32_t KRAC3AudioMediaEncoderSettings::LtRtSurroundDownMix() const {
  return read(0, [](const AC3& audio) { return audio.LtRtSurroundDownMix; });
}

void KRAC3AudioMediaEncoderSettings::setLtRtSurroundDownMix(int32_t code) {
  edit("LtRtSurroundDownMix", [&](AC3& audio) { audio.LtRtSurroundDownMix = code; });
}

int32_t KRAC3AudioMediaEncoderSettings::surroundMode() const {
  return read(0, [](const AC3& audio) { return audio.surroundMode; });
}

void KRAC3AudioMediaEncoderSettings::setSurroundMode(int32_t code) {
  edit("surroundMode", [&](AC3& audio) { audio.surroundMode = code; });
}

int32_t KRAC3AudioMediaEncoderSettings::surroundEXMode() const {
  return read(0, [](const AC3& audio) { return audio.surroundEXMode; });
}

void KRAC3AudioMediaEncoderSettings::setSurroundEXMode(int32_t code) {
  edit("surroundEXMode", [&](AC3& audio) { audio.surroundEXMode = code; });
}

int32_t KRAC3AudioMediaEncoderSettings::DRCLineMode() const {
  return read(0, [](const AC3& audio) { return audio.DRCLineMode; });
}

void KRAC3AudioMediaEncoderSettings::setDRCLineMode(int32_t code) {
  edit("DRCLineMode", [&](AC3& audio) { audio.DRCLineMode = code; });
}

int32_t KRAC3AudioMediaEncoderSettings::DRCRFMode() const {
  return read(0, [](const AC3& audio) { return audio.DRCRFMode; });
}

void KRAC3AudioMediaEncoderSettings::setDRCRFMode(int32_t code) {
  edit("DRCRFMode", [&](AC3& audio) { audio.DRCRFMode = code; });
}

bool KRAC3AudioMediaEncoderSettings::deemphasisOn() const {
  return read(false, [](const AC3& audio) { return audio.deemphasisOn; });
}

void KRAC3AudioMediaEncoderSettings::setDeemphasisOn(bool isOn) {
  edit("deemphasisOn", [&](AC3& audio) { audio.deemphasisOn = isOn; });
}

bool KRAC3AudioMediaEncoderSettings::lowPassForFullBandwidthOn() const {
  return read(false, [](const AC3& audio) { return audio.lowPassForFullBandwidthOn; });
}

void KRAC3AudioMediaEncoderSettings::setLowPassForFullBandwidthOn(bool isOn) {
  edit("lowPassForFullBandwidthOn", [&](AC3& audio) { audio.lowPassForFullBandwidthOn = isOn; });
}

bool KRAC3AudioMediaEncoderSettings::DCHighpassOn() const {
  return read(false, [](const AC3& audio) { return audio.DCHighpassOn; });
}

void KRAC3AudioMediaEncoderSettings::setDCHighpassOn(bool isOn) {
  edit("DCHighpassOn", [&](AC3& audio) { audio.DCHighpassOn = isOn; });
}

bool KRAC3AudioMediaEncoderSettings::LFELowPassOn() const {
  return read(false, [](const AC3& audio) { return audio.LFELowPassOn; });
}

void KRAC3AudioMediaEncoderSettings::setLFELowPassOn(bool isOn) {
  edit("LFELowPassOn", [&](AC3& audio) { audio.LFELowPassOn = isOn; });
}

bool KRAC3AudioMediaEncoderSettings::phase90On() const {
  return read(false, [](const AC3& audio) { return audio.phase90On; });
}

void KRAC3AudioMediaEncoderSettings::setPhase90On(bool isOn) {
  edit("phase90On", [&](AC3& audio) { audio.phase90On = isOn; });
}

bool KRAC3AudioMediaEncoderSettings::A3DAttenuationOn() const {
  return read(false, [](const AC3& audio) { return audio.A3DAttenuationOn; });
}

void KRAC3AudioMediaEncoderSettings::setA3DAttenuationOn(bool isOn) {
  edit("A3DAttenuationOn", [&](AC3& audio) { audio.A3DAttenuationOn = isOn; });
}

bool KRAC3AudioMediaEncoderSettings::mayBeIn(std::initializer_list<CodingMode> modes) const {
  const CodingMode mode = codingMode();
  return mode == CodingMode::Unknown || std::ranges::count(modes, mode) > 0;
}

bool KRAC3AudioMediaEncoderSettings::hasThreeFrontChannels() const {
  return mayBeIn({CodingMode::F3, CodingMode::F3S1, CodingMode::F3S2});
}

bool KRAC3AudioMediaEncoderSettings::hasSurroundChannels() const {
  return mayBeIn({CodingMode::F2S1, CodingMode::F3S1, CodingMode::F2S2, CodingMode::F3S2});
}

bool KRAC3AudioMediaEncoderSettings::isStereoDownmixEditable() const {
  return codingMode() >= CodingMode::F3 && codingMode() != CodingMode::F3S1;
}

bool KRAC3AudioMediaEncoderSettings::isLFELowPassEditable() const {
  return read(false, [](const AC3& audio) { return audio.lfeExists(); });
}

}  // namespace tramoui
