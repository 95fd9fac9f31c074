/*
 * Wraps the engine's AC-3 container and its audio stream as observable settings. The file type
 * lives in the engine's stream but is set through the container, which then takes the filename
 * extension from it. Two stream values can become impossible when the coding mode or file type
 * changes; a small table describes them, and they are reset to 0 either when read or at the end of
 * the outermost edit that made them so. For that, the edit hooks take a snapshot before and after
 * and compare the two.
 */
#include <algorithm>
#include <utility>

#include <tramoui/encoder_settings/formats/ac3.h>

namespace tramoui {

using namespace platform;

using Container = tramo::CAC3EncoderSettings;
using AC3 = tramo::CAC3AudioMediaEncoderSettings;

const Class& KRAC3EncoderSettings::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRAC3EncoderSettings")
                                .property("dolbyDigitalFileType", &Self::dolbyDigitalFileType,
                                          &Self::setDolbyDigitalFileType);
  return info;
}

// Wraps the audio object that the engine already owns, so the stream settings and the container
// work on the same engine data.
void KRAC3EncoderSettings::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(
      KRAC3AudioMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.audio()));
}

AC3::FileType KRAC3EncoderSettings::dolbyDigitalFileType() const {
  return read({}, [](const Container& ac3) { return ac3.stream()->fileType; });
}

void KRAC3EncoderSettings::setDolbyDigitalFileType(FileType type) {
  // Opened around the whole method, so the new file type and the extension that follows from it
  // fall within one change of this key.
  const auto change = changing("dolbyDigitalFileType");
  const auto write = [&] { return edit([&](Container& ac3) { ac3.stream()->fileType = type; }); };
  // The base class accepts any audio stream object, so this may be null; the write then runs
  // directly on the container.
  const auto stream =
      std::dynamic_pointer_cast<KRAC3AudioMediaEncoderSettings>(audioMediaEncoderSettings());
  // With a stream present, the write is passed through it, so that the stream takes part in the
  // edit and can correct a downmix mode that the new type rules out. If the write fails, the
  // extension is left alone.
  if (!(stream ? stream->editAlong(write) : write())) return;
  // Read only after the write, because the extension depends on the new file type. It replaces an
  // extension that was set earlier.
  setFilenameExtension(
      read(std::nullopt, [](const Container& ac3) { return ac3.stream()->fileExtension(); }));
}

const Class& KRAC3AudioMediaEncoderSettings::classInfo() {
  // Coding mode and channel layout affect each other, as they are two views of the same choice.
  // The properties that depend on the file type reach it through the container's key, so the
  // stream must be attached to a container for that link to work.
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
  return stored(&AC3::targetSystem);
}

void KRAC3AudioMediaEncoderSettings::setTargetSystem(TargetSystem system) {
  store("targetSystem", &AC3::targetSystem, system);
}

// The mode is asked of the engine through a method, not read from a field, and the setter likewise
// leaves it to the engine to apply the mode.
AC3::CodingMode KRAC3AudioMediaEncoderSettings::codingMode() const {
  return read({}, [](const AC3& audio) { return audio.audioCodingMode(); });
}

void KRAC3AudioMediaEncoderSettings::setCodingMode(CodingMode mode) {
  edit("codingMode", [&](AC3& audio) { audio.setAudioCodingMode(mode); });
}

// Answers the engine's valid rate, while the setter stores the rate as given. A value read back
// can therefore differ from the one that was set.
int32_t KRAC3AudioMediaEncoderSettings::dataRate() const {
  return read(0, [](const AC3& audio) { return audio.validDataRate(); });
}

void KRAC3AudioMediaEncoderSettings::setDataRate(int32_t rate) {
  store("dataRate", &AC3::dataRate, rate);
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

// These two lists are fixed for each file type and need no engine object, unlike dataRates(),
// which answers for the stream's current state.
const std::vector<int32_t>& KRAC3AudioMediaEncoderSettings::DDDataRates() const {
  return AC3::DataRates(AC3::FileType::DolbyDigital);
}

const std::vector<int32_t>& KRAC3AudioMediaEncoderSettings::DDPlusDataRates() const {
  return AC3::DataRates(AC3::FileType::DolbyDigitalPlus);
}

// A value that the stream can no longer have reads as 0, and is reset at the read.
struct KRAC3AudioMediaEncoderSettings::Correction {
  // The engine field that holds the value. snapshot() reads it directly, past the getter that
  // would correct it.
  int32_t AC3::*field;
  bool (*isStale)(const AC3& audio);
  // The reset goes through the public setter, so that observers hear of it like any other edit.
  void (Self::*setter)(int32_t);
};

// The positions matter: bitstreamMode() uses row 0 and stereoDownmixMode() row 1, and didEdit()
// matches snapshots to rows by index.
const KRAC3AudioMediaEncoderSettings::Correction KRAC3AudioMediaEncoderSettings::kCorrections[] = {
    {&AC3::bitstreamMode,
     [](const AC3& audio) {
       // The karaoke mode is ruled out only for mono; with any other coding mode the stored value
       // stands.
       return audio.audioCodingMode() == CodingMode::Mono &&
              audio.bitstreamMode == AC3::kKaraokeBitstreamMode;
     },
     &Self::setBitstreamMode},
    {&AC3::stereoDownmixMode,
     [](const AC3& audio) {
       // Only plain Dolby Digital rules out this downmix, so going from Dolby Digital Plus to
       // Dolby Digital is what can make it stale.
       return audio.fileType == AC3::FileType::DolbyDigital &&
              audio.stereoDownmixMode == AC3::kProLogicIIDownmix;
     },
     &Self::setStereoDownmixMode},
};

// An observer that wants the old value reads the property again, and must get the stored one.
void KRAC3AudioMediaEncoderSettings::resetOnce(void (Self::*setter)(int32_t)) {
  // One flag serves both rows: while any reset is running, a nested one returns at once. That
  // keeps an observer's read inside the notice from starting the same reset again without end.
  if (std::exchange(isResetting_, true)) return;
  (this->*setter)(0);
  isResetting_ = false;
}

bool KRAC3AudioMediaEncoderSettings::isStale(const Correction& correction) const {
  return read(false, [&](const AC3& audio) { return correction.isStale(audio); });
}

int32_t KRAC3AudioMediaEncoderSettings::corrected(const Correction& correction) {
  // This is why the two getters are not const: a read may edit the stream. With karaoke stored and
  // the mode mono, the setter writes 0 and the line below returns that 0. In a nested read the
  // reset is skipped and the old value is returned.
  if (isStale(correction)) resetOnce(correction.setter);
  return stored(correction.field, 0);
}

// Records one entry for each row of kCorrections, in the same order. It must not use the public
// getters, since they would reset the very values that are to be compared.
std::vector<KRAC3AudioMediaEncoderSettings::Stored> KRAC3AudioMediaEncoderSettings::snapshot()
    const {
  std::vector<Stored> values;
  for (const Correction& correction : kCorrections) {
    values.push_back({stored(correction.field, 0), isStale(correction)});
  }
  return values;
}

// An edit of the coding mode or of the file type announces the values that it leaves stale, as
// their keys depend on what it changes. Their observers would read them in its notice and make each
// correction a change of its own, so the edit makes those corrections itself, inside its bracket.
// A value that was set stale, or read so from a file, still waits for its read.
ObjectRef KRAC3AudioMediaEncoderSettings::willEdit() {
  ObjectRef container = KRAudioMediaEncoderSettings::willEdit();
  // An edit is counted only when there is a container to notify, which keeps the count level with
  // didEdit(). Nested edits keep the snapshot of the outermost one, so the comparison spans the
  // whole edit.
  if (container && openEdits_++ == 0) storedBeforeEdit_ = snapshot();
  return container;
}

void KRAC3AudioMediaEncoderSettings::didEdit(Object& container) {
  // Only the end of the outermost edit makes corrections. The count reaches 0 before they run,
  // since each one is an edit of its own.
  if (--openEdits_ == 0) {
    // The snapshot is moved out first, because a correction below may pass through willEdit() and
    // replace the member during the loop.
    const std::vector<Stored> before = std::exchange(storedBeforeEdit_, {});
    const std::vector<Stored> after = snapshot();
    for (size_t index = 0; index < after.size(); ++index) {
      // Corrects only a value that was fine before, is stale now and was not itself edited. Going
      // from stereo to mono with karaoke stored meets all three, so it is reset. Setting karaoke
      // while already in mono changes the value, so the last test fails and it is kept until read.
      const bool isMadeStale = after[index].isStale && !before[index].isStale &&
                               after[index].value == before[index].value;
      if (isMadeStale) resetOnce(kCorrections[index].setter);
    }
  }
  // The container hears the end only after the corrections, so they belong to the same change.
  KRAudioMediaEncoderSettings::didEdit(container);
}

int32_t KRAC3AudioMediaEncoderSettings::bitstreamMode() {
  return corrected(kCorrections[0]);
}

void KRAC3AudioMediaEncoderSettings::setBitstreamMode(int32_t mode) {
  store("bitstreamMode", &AC3::bitstreamMode, mode);
}

int32_t KRAC3AudioMediaEncoderSettings::stereoDownmixMode() {
  return corrected(kCorrections[1]);
}

void KRAC3AudioMediaEncoderSettings::setStereoDownmixMode(int32_t mode) {
  store("stereoDownmixMode", &AC3::stereoDownmixMode, mode);
}

// The engine keeps the level with the opposite sign: 27 in the engine reads as -27 here, and the
// setter turns -27 back into 27.
int32_t KRAC3AudioMediaEncoderSettings::dialogNormalization() const {
  return read(0, [](const AC3& audio) { return -audio.dialogNormalization; });
}

void KRAC3AudioMediaEncoderSettings::setDialogNormalization(int32_t level) {
  edit("dialogNormalization",
       [&](AC3& audio) { audio.dialogNormalization = saturate<int16_t>(-int64_t{level}); });
}

bool KRAC3AudioMediaEncoderSettings::validateDialogNormalization(int32_t& level,
                                                                 Error* error) const {
  // Either sign is accepted and the caller's value is rewritten as negative, even if the check
  // then fails. 27 becomes -27 and passes, -31 passes, and 0, 32 and -32 are refused with the
  // error.
  if (level > 0) level = -level;
  return (level != 0 && level > -32) ||
         fail(error, {KRAC3AudioMediaEncoderSettingsDomain, kInvalidDialogNormalizationCode,
                      localizedString("InvalidDialogNormalization")});
}

// From here to the RF mode, the codes are plain engine fields that read as 0 without an engine.
// The setters neither check the code nor ask the matching editable query, so that is up to the
// caller.
int32_t KRAC3AudioMediaEncoderSettings::LoRoCenterDownMix() const {
  return stored(&AC3::LoRoCenterDownMix, 0);
}

void KRAC3AudioMediaEncoderSettings::setLoRoCenterDownMix(int32_t code) {
  store("LoRoCenterDownMix", &AC3::LoRoCenterDownMix, code);
}

int32_t KRAC3AudioMediaEncoderSettings::LoRoSurroundDownMix() const {
  return stored(&AC3::LoRoSurroundDownMix, 0);
}

void KRAC3AudioMediaEncoderSettings::setLoRoSurroundDownMix(int32_t code) {
  store("LoRoSurroundDownMix", &AC3::LoRoSurroundDownMix, code);
}

int32_t KRAC3AudioMediaEncoderSettings::LtRtCenterDownMix() const {
  return stored(&AC3::LtRtCenterDownMix, 0);
}

void KRAC3AudioMediaEncoderSettings::setLtRtCenterDownMix(int32_t code) {
  store("LtRtCenterDownMix", &AC3::LtRtCenterDownMix, code);
}

int32_t KRAC3AudioMediaEncoderSettings::LtRtSurroundDownMix() const {
  return stored(&AC3::LtRtSurroundDownMix, 0);
}

void KRAC3AudioMediaEncoderSettings::setLtRtSurroundDownMix(int32_t code) {
  store("LtRtSurroundDownMix", &AC3::LtRtSurroundDownMix, code);
}

int32_t KRAC3AudioMediaEncoderSettings::surroundMode() const {
  return stored(&AC3::surroundMode, 0);
}

void KRAC3AudioMediaEncoderSettings::setSurroundMode(int32_t code) {
  store("surroundMode", &AC3::surroundMode, code);
}

int32_t KRAC3AudioMediaEncoderSettings::surroundEXMode() const {
  return stored(&AC3::surroundEXMode, 0);
}

void KRAC3AudioMediaEncoderSettings::setSurroundEXMode(int32_t code) {
  store("surroundEXMode", &AC3::surroundEXMode, code);
}

int32_t KRAC3AudioMediaEncoderSettings::DRCLineMode() const {
  return stored(&AC3::DRCLineMode, 0);
}

void KRAC3AudioMediaEncoderSettings::setDRCLineMode(int32_t code) {
  store("DRCLineMode", &AC3::DRCLineMode, code);
}

int32_t KRAC3AudioMediaEncoderSettings::DRCRFMode() const {
  return stored(&AC3::DRCRFMode, 0);
}

void KRAC3AudioMediaEncoderSettings::setDRCRFMode(int32_t code) {
  store("DRCRFMode", &AC3::DRCRFMode, code);
}

// The switches from here on are plain engine fields too, and read as off without an engine.
bool KRAC3AudioMediaEncoderSettings::deemphasisOn() const {
  return stored(&AC3::deemphasisOn, false);
}

void KRAC3AudioMediaEncoderSettings::setDeemphasisOn(bool isOn) {
  store("deemphasisOn", &AC3::deemphasisOn, isOn);
}

bool KRAC3AudioMediaEncoderSettings::lowPassForFullBandwidthOn() const {
  return stored(&AC3::lowPassForFullBandwidthOn, false);
}

void KRAC3AudioMediaEncoderSettings::setLowPassForFullBandwidthOn(bool isOn) {
  store("lowPassForFullBandwidthOn", &AC3::lowPassForFullBandwidthOn, isOn);
}

bool KRAC3AudioMediaEncoderSettings::DCHighpassOn() const {
  return stored(&AC3::DCHighpassOn, false);
}

void KRAC3AudioMediaEncoderSettings::setDCHighpassOn(bool isOn) {
  store("DCHighpassOn", &AC3::DCHighpassOn, isOn);
}

bool KRAC3AudioMediaEncoderSettings::LFELowPassOn() const {
  return stored(&AC3::LFELowPassOn, false);
}

void KRAC3AudioMediaEncoderSettings::setLFELowPassOn(bool isOn) {
  store("LFELowPassOn", &AC3::LFELowPassOn, isOn);
}

bool KRAC3AudioMediaEncoderSettings::phase90On() const {
  return stored(&AC3::phase90On, false);
}

void KRAC3AudioMediaEncoderSettings::setPhase90On(bool isOn) {
  store("phase90On", &AC3::phase90On, isOn);
}

bool KRAC3AudioMediaEncoderSettings::A3DAttenuationOn() const {
  return stored(&AC3::A3DAttenuationOn, false);
}

void KRAC3AudioMediaEncoderSettings::setA3DAttenuationOn(bool isOn) {
  store("A3DAttenuationOn", &AC3::A3DAttenuationOn, isOn);
}

// An unknown coding mode counts as a match for every list, so the options that build on this stay
// editable until the mode is known.
bool KRAC3AudioMediaEncoderSettings::mayBeIn(std::initializer_list<CodingMode> modes) const {
  const CodingMode mode = codingMode();
  return mode == CodingMode::Unknown || std::ranges::count(modes, mode) > 0;
}

bool KRAC3AudioMediaEncoderSettings::hasThreeFrontChannels() const {
  return mayBeIn({CodingMode::F3, CodingMode::F3S1, CodingMode::F3S2});
}

// These are the modes with one or two surround channels, whatever the number of front channels.
bool KRAC3AudioMediaEncoderSettings::hasSurroundChannels() const {
  return mayBeIn({CodingMode::F2S1, CodingMode::F3S1, CodingMode::F2S2, CodingMode::F3S2});
}

bool KRAC3AudioMediaEncoderSettings::isStereoDownmixEditable() const {
  // Depends on the order of the CodingMode values: F3 and everything after it qualify, apart from
  // F3S1. Inserting or moving a value in that enum changes the answer. Unlike the queries built on
  // mayBeIn(), this one has no special case for an unknown mode.
  return codingMode() >= CodingMode::F3 && codingMode() != CodingMode::F3S1;
}

bool KRAC3AudioMediaEncoderSettings::isLFELowPassEditable() const {
  // The engine decides from the stream whether there is an LFE channel to filter; without an
  // engine the answer is no.
  return read(false, [](const AC3& audio) { return audio.lfeExists(); });
}

}  // namespace tramoui
