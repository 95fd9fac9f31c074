/*
 * Works out what an AC-3 or Enhanced AC-3 stream can carry, mostly from one table of channel
 * layouts. The layout in the sample info is the only record of the coding mode and the LFE
 * channel, and both are looked up from it when asked for. Layout, file type and target system
 * together bound the data rates. The requested rate is fitted to those bounds only when it is
 * read, so these settings can change in any order without overwriting it. The container at the end
 * holds one such stream and no video.
 */
#include <algorithm>

#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/ac3.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using AC3 = CAC3AudioMediaEncoderSettings;
using CodingMode = AC3::CodingMode;

struct Layout {
  ustrel::LayoutTag tag;
  CodingMode mode;
  bool hasLFE;
  // The lowest data rates in kbit/s for this layout, for Dolby Digital here and for Dolby Digital
  // Plus below. Each must not exceed the smallest maximum, 448, or validDataRates() could come out
  // empty.
  int32_t lowestRate;
  int32_t lowestPlusRate;
};

// Used for layouts missing from the table. It has the rates of mono, so the rate functions still
// have a range to work with.
constexpr Layout kUnknownLayout{ustrel::kLayoutUnknown, CodingMode::Unknown, false, 56, 32};

constexpr Layout kLayouts[] = {
    {ustrel::kLayoutMono, CodingMode::Mono, false, 56, 32},
    {ustrel::kLayoutStereo, CodingMode::Stereo, false, 96, 96},
    {ustrel::kLayout_L_C_R, CodingMode::F3, false, 128, 96},
    {ustrel::kLayout_L_R_S, CodingMode::F2S1, false, 128, 96},
    {ustrel::kLayout_L_C_R_LFE, CodingMode::F3, true, 128, 96},
    {ustrel::kLayout_L_R_S_LFE, CodingMode::F2S1, true, 128, 96},
    {ustrel::kLayout_L_R_Ls_Rs, CodingMode::F2S2, false, 192, 160},
    {ustrel::kLayout_L_R_Ls_Rs_LFE, CodingMode::F2S2, true, 192, 160},
    {ustrel::kLayout_L_C_R_S, CodingMode::F3S1, false, 192, 160},
    {ustrel::kLayout_L_C_R_S_LFE, CodingMode::F3S1, true, 192, 160},
    {ustrel::kLayout_L_C_R_Ls_Rs, CodingMode::F3S2, false, 224, 192},
    {ustrel::kLayout_L_C_R_Ls_Rs_LFE, CodingMode::F3S2, true, 224, 192},
};

// Returns a reference to static data, never to a temporary, so callers may keep it.
const Layout& layoutOf(const AC3& stream) {
  const auto found = std::ranges::find(kLayouts, stream.sampleInfo().layout, &Layout::tag);
  return found == std::end(kLayouts) ? kUnknownLayout : *found;
}

bool isPlus(const AC3& stream) {
  return stream.fileType == AC3::FileType::DolbyDigitalPlus;
}

bool isForDVD(const AC3& stream) {
  return stream.targetSystem == AC3::TargetSystem::DVDVideo ||
         stream.targetSystem == AC3::TargetSystem::DVDAudio;
}

std::vector<int32_t> plusRates() {
  struct Run {
    // A run given only its first value holds that single rate: {1008} gets 1008 as its last value
    // and a step of 1.
    int32_t first, last = first, step = 1;
  };
  // The runs must ascend and not overlap, because validDataRates() searches the result by
  // bisection and maxValidDataRate() takes its last element as the largest. {144, 192, 16} gives
  // 144, 160, 176 and 192.
  constexpr Run kRuns[] = {{32, 128, 8},      {144, 192, 16}, {200, 256, 8},     {272, 400, 16},
                           {448, 960, 64},    {1008},         {1024, 1408, 128}, {1512},
                           {1536, 2944, 128}, {3024}};
  std::vector<int32_t> rates;
  for (const Run& run : kRuns) {
    for (int32_t rate = run.first; rate <= run.last; rate += run.step) rates.push_back(rate);
  }
  return rates;
}

}  // namespace

const CFieldTable& CAC3AudioMediaEncoderSettings::fields() {
  // Some names differ from their members, such as "lineCompression" for DRCLineMode; this table is
  // what ties them together.
  static const CFieldTable table = ustrel::fieldsOf<Self, CAudioMediaEncoderSettings>()
                                       .field("fileType", &Self::fileType)
                                       .field("targetSystem", &Self::targetSystem)
                                       .field("dataRate", &Self::dataRate)
                                       .field("bitstreamMode", &Self::bitstreamMode)
                                       .field("stereoDownmix", &Self::stereoDownmixMode)
                                       .field("loRoCenter", &Self::LoRoCenterDownMix)
                                       .field("loRoSurround", &Self::LoRoSurroundDownMix)
                                       .field("ltRtCenter", &Self::LtRtCenterDownMix)
                                       .field("ltRtSurround", &Self::LtRtSurroundDownMix)
                                       .field("surroundMode", &Self::surroundMode)
                                       .field("surroundEXMode", &Self::surroundEXMode)
                                       .field("lineCompression", &Self::DRCLineMode)
                                       .field("rfCompression", &Self::DRCRFMode)
                                       .field("dialogNormalization", &Self::dialogNormalization)
                                       .field("deemphasis", &Self::deemphasisOn)
                                       .field("lowPass", &Self::lowPassForFullBandwidthOn)
                                       .field("dcHighPass", &Self::DCHighpassOn)
                                       .field("lfeLowPass", &Self::LFELowPassOn)
                                       .field("phase90", &Self::phase90On)
                                       .field("surroundAttenuation", &Self::A3DAttenuationOn);
  return table;
}

const std::vector<int32_t>& CAC3AudioMediaEncoderSettings::DataRates(FileType type) {
  static const std::vector<int32_t> plain{56,  64,  80,  96,  112, 128, 160, 192,
                                          224, 256, 320, 384, 448, 512, 576, 640};
  static const std::vector<int32_t> plus = plusRates();
  return type == FileType::DolbyDigitalPlus ? plus : plain;
}

std::vector<ustrel::LayoutTag> CAC3AudioMediaEncoderSettings::Layouts() {
  std::vector<ustrel::LayoutTag> tags;
  for (const Layout& layout : kLayouts) tags.push_back(layout.tag);
  return tags;
}

CAC3AudioMediaEncoderSettings::CAC3AudioMediaEncoderSettings() {
  CAudioMediaEncoderSettings::setSampleInfo({.sampleSize = 32});
}

CodingMode CAC3AudioMediaEncoderSettings::audioCodingMode() const {
  return layoutOf(*this).mode;
}

void CAC3AudioMediaEncoderSettings::setAudioCodingMode(CodingMode mode) {
  const Layout* chosen = nullptr;
  for (const Layout& layout : kLayouts) {
    // The first layout of the mode is taken as a fallback, and a later one replaces it only if its
    // LFE matches the present one. With an LFE now, F3 ends at L C R LFE, while Mono, which has no
    // such entry, stays without.
    if (layout.mode == mode && (!chosen || layout.hasLFE == lfeExists())) chosen = &layout;
  }
  // A mode without a table entry, such as Unknown, changes nothing.
  if (!chosen) return;
  ustrel::CAudioSampleInfo info = sampleInfo();
  info.layout = chosen->tag;
  setSampleInfo(info);
  automaticChannelLayout = false;
}

bool CAC3AudioMediaEncoderSettings::lfeExists() const {
  return layoutOf(*this).hasLFE;
}

int32_t CAC3AudioMediaEncoderSettings::minValidDataRate() const {
  return isPlus(*this) ? layoutOf(*this).lowestPlusRate : layoutOf(*this).lowestRate;
}

int32_t CAC3AudioMediaEncoderSettings::maxValidDataRate() const {
  // The DVD limit comes first, so it holds for both file types, even though validate() rejects
  // Dolby Digital Plus on DVD.
  if (isForDVD(*this)) return 448;
  if (isPlus(*this) && targetSystem == TargetSystem::BluRay) return 1664;
  return DataRates(fileType).back();
}

std::vector<int32_t> CAC3AudioMediaEncoderSettings::validDataRates() const {
  const std::vector<int32_t>& rates = DataRates(fileType);
  // Both bounds are included. Plain 5.1 for DVD gets 224 to 448: 224, 256, 320, 384 and 448.
  return {std::ranges::lower_bound(rates, minValidDataRate()),
          std::ranges::upper_bound(rates, maxValidDataRate())};
}

int32_t CAC3AudioMediaEncoderSettings::validDataRate() const {
  // The list must not be empty here. Of two equally near rates the lower wins, as the first
  // minimum is taken: a request of 240 in plain stereo gives 224. The default of 192 becomes 224
  // for plain 5.1.
  return std::ranges::min(validDataRates(), {},
                          [&](int64_t rate) { return std::abs(rate - dataRate); });
}

std::string CAC3AudioMediaEncoderSettings::fileExtension() const {
  return isPlus(*this) ? "ec3" : "ac3";
}

std::string CAC3AudioMediaEncoderSettings::codecType() const {
  return isPlus(*this) ? "Dolby Digital Plus" : "Dolby Digital";
}

void CAC3AudioMediaEncoderSettings::validate(const CSourceDescription& source,
                                             Errors& findings) const {
  CAudioMediaEncoderSettings::validate(source, findings);
  // A `dataRate` outside the range gets no finding here, since validDataRate() replaces it, but
  // this value has no such substitute.
  if (dialogNormalization < 1 || dialogNormalization > 31) {
    findings.push_back(finding(Finding::InvalidDialogNormalization, "InvalidDialogNormalization"));
  }
  if (isPlus(*this) && isForDVD(*this)) {
    findings.push_back(finding(Finding::DolbyDigitalPlusOnDVD, "DolbyDigitalPlusOnDVDMsg"));
  }
}

const CFieldTable& CAC3EncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>();
  return table;
}

CAC3EncoderSettings::CAC3EncoderSettings() : CEncoderSettings(nullptr, makeRef<AC3>()) {}

CSharedObjectRef<AC3> CAC3EncoderSettings::stream() const {
  // Relies on the constructor having put an AC3 stream in the audio place.
  return audio().as<AC3>();
}

}  // namespace tramo
