/*
 * Answers what each sound codec can take from a single table, and fits the chosen samples, quality
 * and bit rate to it. The current code selects a row through soundCodec(); the supported lists are
 * read from that row, while bit rates are also worked out from the current layout and sample rate.
 * A change of codec must therefore come before the samples are conformed, and each change of the
 * samples fits the bit rate again. Validation checks the bit rate once more, because the public
 * fields can be set without the setters.
 */
#include <algorithm>

#include <tramoui/engine/tramo/encoders/choices.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_audio.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

// One row of the codec table. An empty list means that the codec has no such choice, so a default
// row offers nothing at all. Some rows are initialized by position, so the order of the members
// matters.
struct SoundCodec {
  uint32_t code = 0;
  std::string_view name;
  std::vector<ustrel::LayoutTag> layouts;
  std::vector<int32_t> sampleRates;
  std::vector<int32_t> sampleSizes;
  std::vector<int32_t> qualityLevels;
  /// The range of a codec that takes a bit rate.
  int32_t minRatePerChannel = 0;
  // Zero marks a codec that takes no bit rate; takesBitRate() tests this field alone.
  int32_t maxRatePerChannel = 0;
  /// What is typically left by a lossless codec.
  double compression = 1;
};

namespace {

using namespace ustrel;
using Audio = CQTAudioMediaEncoderSettings;

// Totals for all channels together, not for each one.
constexpr int32_t kKilobitSteps[] = {16,  24,  32,  40,  48,  56,  64,  80,  96,  112, 128, 144,
                                     160, 192, 224, 256, 288, 320, 384, 448, 512, 640, 768};
// An AAC frame of 1024 samples has at most 6144 bits for a channel.
constexpr int32_t kMaxBitsPerSample = 6;

std::vector<LayoutTag> uncompressedLayouts() {
  std::vector layouts{kLayoutMono,
                      kLayoutStereo,
                      kLayoutMatrixStereo,
                      kLayout_L_R_C,
                      kLayout_L_R_Ls_Rs,
                      kLayout_L_R_C_S,
                      kLayout_L_R_C_Ls_Rs,
                      kLayout_L_R_C_LFE_Ls_Rs,
                      kLayout_L_C_R_Ls_Rs_LFE,
                      kLayout_C_L_R_Ls_Rs_LFE,
                      kLayout_L_R_C_LFE_Ls_Rs_Cs,
                      kLayout_L_R_C_LFE_Ls_Rs_Rls_Rrs,
                      kLayout_L_R_C_LFE_Ls_Rs_Lc_Rc};
  // A discrete tag carries its channel count in itself, so the tag for six channels is
  // kLayoutDiscreteInOrder | 6. ltRtEligibility() recognizes such layouts by the same form.
  for (const uint32_t count : {2, 4, 6, 8, 10, 12, 16, 24}) {
    layouts.push_back(kLayoutDiscreteInOrder | count);
  }
  return layouts;
}

std::vector<SoundCodec> makeSoundCodecs() {
  const std::vector<int32_t> anyRate{8000,  11025, 16000, 22050, 24000,  32000,
                                     44100, 48000, 88200, 96000, 176400, 192000};
  const std::vector<int32_t> efforts{0, 32, 64, 96, 127};
  const std::vector centerFirst{kLayoutMono,
                                kLayoutStereo,
                                kLayout_C_L_R,
                                kLayout_C_L_R_S,
                                kLayout_C_L_R_Ls_Rs,
                                kLayout_C_L_R_Ls_Rs_LFE,
                                kLayout_C_Lc_Rc_L_R_Ls_Rs_LFE};
  return {
      {kCodecLinearPCM, "Linear PCM", uncompressedLayouts(), anyRate, {8, 16, 24, 32}},
      {kCodecAAC,
       "AAC",
       centerFirst,
       {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000},
       {},
       efforts,
       16'000,
       160'000},
      {kCodecHEAAC,
       "HE-AAC",
       {kLayoutMono, kLayoutStereo, kLayout_C_L_R_Ls_Rs_LFE},
       {32000, 44100, 48000},
       {},
       efforts,
       12'000,
       40'000},
      {.code = kCodecFLAC,
       .name = "FLAC",
       .layouts = {kLayoutMono, kLayoutStereo, kLayout_L_R_C, kLayout_L_R_Ls_Rs,
                   kLayout_L_R_C_Ls_Rs, kLayout_L_R_C_LFE_Ls_Rs, kLayout_L_R_C_LFE_Ls_Rs_Cs,
                   kLayout_L_R_C_LFE_Ls_Rs_Rls_Rrs},
       .sampleRates = anyRate,
       .sampleSizes = {16, 20, 24},
       .qualityLevels = efforts,
       .compression = 0.6},
      {.code = kCodecALAC,
       .name = "ALAC",
       .layouts = centerFirst,
       .sampleRates = anyRate,
       .sampleSizes = {16, 20, 24, 32},
       .compression = 0.6},
  };
}

// Built at first use and never changed, so the references that soundCodec() hands out stay valid.
const std::vector<SoundCodec>& soundCodecs() {
  static const std::vector<SoundCodec> codecs = makeSoundCodecs();
  return codecs;
}

}  // namespace

const CFieldTable& Audio::fields() {
  static const CFieldTable table = fieldsOf<Self, CAudioMediaEncoderSettings>()
                                       .field("codec", &Self::codec_)
                                       .field("passThrough", &Self::passesThrough)
                                       .field("quality", &Self::encodingQuality)
                                       .field("bitRate", &Self::encodingBitRate)
                                       .field("strategy", &Self::encodingStrategy)
                                       .field("alternateLtRt", &Self::hasAlternateLtRtTrack);
  return table;
}

Audio::CQTAudioMediaEncoderSettings() {
  for (const SoundCodec& codec : soundCodecs()) codecs_.push_back(codec.code);
}

// The list is moved into codecs_ before codec_ reads it, which relies on codecs_ being declared
// first. An empty list throws std::out_of_range.
Audio::CQTAudioMediaEncoderSettings(std::vector<uint32_t> codecs)
    : codecs_(std::move(codecs)), codec_(codecs_.at(0)) {}

// A code that the table lacks gives an empty row instead of a failure: its lists are empty and it
// takes no bit rate.
const SoundCodec& Audio::soundCodec() const {
  static const SoundCodec unknown;
  const auto found = std::ranges::find(soundCodecs(), codec_, &SoundCodec::code);
  return found == soundCodecs().end() ? unknown : *found;
}

// The code is stored first, because isPCM() and the supported lists depend on it. It is not
// checked against codecs_ here; validate() reports a codec that the container cannot hold.
void Audio::setCodec(uint32_t codec) {
  codec_ = codec;
  CAudioSampleInfo info = sampleInfo();
  if (!isPCM()) info.isFloatingPoint = false;
  setSampleInfo(info);
  conformSamples();
  encodingQuality = nearest(supportedQualityLevels(), encodingQuality);
}

// The samples are stored first, since the bit rates on offer depend on them. For example, AAC at
// 256,000 in stereo falls to 160,000 when the layout becomes mono at 48 kHz.
void Audio::setSampleInfo(const CAudioSampleInfo& info) {
  CAudioMediaEncoderSettings::setSampleInfo(info);
  encodingBitRate = nearest(supportedBitRates(), encodingBitRate);
}

std::map<std::string, uint32_t> Audio::supportedCodecs() const {
  std::map<std::string, uint32_t> codes;
  for (const SoundCodec& codec : soundCodecs()) {
    if (std::ranges::count(codecs_, codec.code)) codes.emplace(codec.name, codec.code);
  }
  return codes;
}

std::vector<LayoutTag> Audio::supportedLayouts() const {
  return soundCodec().layouts;
}

std::vector<int32_t> Audio::supportedSampleRates() const {
  return soundCodec().sampleRates;
}

std::vector<int32_t> Audio::supportedSampleSizes() const {
  // Floating point PCM has sizes of its own, which the table's row does not list.
  if (isPCM() && sampleInfo().isFloatingPoint) return {32, 64};
  return soundCodec().sampleSizes;
}

std::vector<int32_t> Audio::supportedQualityLevels() const {
  return soundCodec().qualityLevels;
}

// Keeps the steps that lie within the codec's range times the channel count. HE-AAC with six
// channels at 48 kHz allows 72,000 to 240,000, which leaves the steps from 80 to 224 kilobits. At
// low sample rates the frame limit is the tighter one: AAC in mono at 8 kHz ends at 48,000. A
// codec without a bit rate has a maximum of 0, so no step fits and the list is empty.
std::vector<int32_t> Audio::supportedBitRates() const {
  const SoundCodec& codec = soundCodec();
  const double channels = channelCount(sampleInfo().layout);
  const double most =
      std::min<double>(codec.maxRatePerChannel, sampleInfo().rate * kMaxBitsPerSample);
  std::vector<int32_t> rates;
  for (const int32_t kilobits : kKilobitSteps) {
    const int32_t rate = kilobits * 1000;
    if (rate >= codec.minRatePerChannel * channels && rate <= most * channels) {
      rates.push_back(rate);
    }
  }
  return rates;
}

std::vector<int32_t> Audio::supportedEncodingStrategies() const {
  if (!takesBitRate()) return {};
  return {kConstantRate, kAverageRate, kConstrainedRate};
}

bool Audio::takesBitRate() const {
  return soundCodec().maxRatePerChannel > 0;
}

// A surround layout needs at least five channels with named positions. Six discrete channels do
// not count, as their tag does not say which speaker each one feeds.
Audio::LtRtEligibility Audio::ltRtEligibility() const {
  if (passesThrough) return LtRtEligibility::Copied;
  const LayoutTag layout = sampleInfo().layout;
  const bool isSurround =
      channelCount(layout) >= 5 && layout != (kLayoutDiscreteInOrder | channelCount(layout));
  return isSurround ? LtRtEligibility::Eligible : LtRtEligibility::NotSurround;
}

CStringRef Audio::formatName() const {
  const std::string_view name = soundCodec().name;
  return name.empty() ? CString::createFrom4CharCode(codec_) : std::string(name);
}

std::string Audio::codecType() const {
  return passesThrough ? platform::localizedString("PassThroughCodec") : *formatName();
}

uint64_t Audio::bitsPerSecond() const {
  double rate = takesBitRate()
                    ? encodingBitRate
                    : soundCodec().compression *
                          static_cast<double>(CAudioMediaEncoderSettings::bitsPerSecond());
  if (hasAlternateLtRtTrack && ltRtEligibility() == LtRtEligibility::Eligible) {
    // The added stereo track is reckoned at the same rate per channel as the main one. With six
    // channels at 320,000 it adds about 106,667.
    rate += rate * 2 / channelCount(sampleInfo().layout);
  }
  return saturate<uint64_t>(rate);
}

std::string Audio::summary(uint32_t level) const {
  return passesThrough ? codecType() : CAudioMediaEncoderSettings::summary(level);
}

void Audio::validate(const CSourceDescription& source, Errors& findings) const {
  if (!source.audio || passesThrough) return;
  // Stops here for a codec that is not allowed, so that its samples and bit rate bring no further
  // findings.
  if (!std::ranges::count(codecs_, codec_)) {
    findings.push_back(
        finding(Finding::UnsupportedAudioCodec, "UnsupportedAudioCodecMsg", codecType()));
    return;
  }
  CAudioMediaEncoderSettings::validate(source, findings);
  // A rate between two steps is reported as well, such as 130,000, even if it lies within the
  // codec's range.
  if (takesBitRate() && !std::ranges::count(supportedBitRates(), encodingBitRate)) {
    findings.push_back(finding(Finding::UnsupportedAudioBitRate, "UnsupportedAudioBitRateMsg",
                               codecType(), encodingBitRate / 1000));
  }
}

}  // namespace tramo
