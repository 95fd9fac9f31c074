#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/choices.h>
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

using ustrel::channelCount;

const CFieldTable& CAudioMediaEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CMediaEncoderSettings>("audio")
                                       .field("automaticLayout", &Self::automaticChannelLayout)
                                       .field("automaticRate", &Self::automaticSampleRate)
                                       .field("automaticSize", &Self::automaticSampleSize)
                                       .field("samples", &Self::sampleInfo_);
  return table;
}

uint64_t CAudioMediaEncoderSettings::bitsPerSecond() const {
  return saturate<uint64_t>(sampleInfo_.rate * sampleInfo_.sampleSize *
                            channelCount(sampleInfo_.layout));
}

std::string CAudioMediaEncoderSettings::summary(uint32_t level) const {
  Strings parts{codecType(), sampleInfo_.channelLayoutString().value_or(""),
                platform::localizedFormat("SampleRateSummaryFormat", sampleInfo_.rate / 1000)};
  if (level > 0) {
    parts.push_back(
        hasSampleSize()
            ? platform::localizedFormat("SampleSizeSummaryFormat", sampleInfo_.sampleSize)
            : platform::localizedFormat("BitRateSummaryFormat", bitsPerSecond() / 1000));
  }
  std::erase(parts, "");
  return platform::join(parts, ", ");
}

bool CAudioMediaEncoderSettings::adaptTo(const CSourceDescription& source) {
  if (!source.audio) return false;
  ustrel::CAudioSampleInfo info = sampleInfo_;
  if (automaticChannelLayout) {
    info.layout = nearest(supportedLayouts(), source.audio->layout, channelCount);
  }
  if (automaticSampleRate) {
    info.frameCount = nearest(supportedSampleRates(), saturate<int32_t>(source.audio->rate));
    info.rate = static_cast<double>(info.frameCount);
  }
  if (automaticSampleSize) {
    info.sampleSize = nearest(supportedSampleSizes(), source.audio->sampleSize);
  }
  if (info == sampleInfo_) return false;
  // A format may refuse the samples, or change other values to suit them.
  const XMLElement before = toXML();
  setSampleInfo(info);
  return toXML() != before;
}

void CAudioMediaEncoderSettings::conformSamples() {
  ustrel::CAudioSampleInfo info = sampleInfo_;
  info.layout = nearest(supportedLayouts(), info.layout, channelCount);
  // The other lists may follow the layout.
  sampleInfo_.layout = info.layout;
  info.frameCount = nearest(supportedSampleRates(), saturate<int32_t>(info.rate));
  info.rate = static_cast<double>(info.frameCount);
  info.sampleSize = nearest(supportedSampleSizes(), info.sampleSize);
  setSampleInfo(info);
}

void CAudioMediaEncoderSettings::validate(const CSourceDescription& source,
                                          Errors& findings) const {
  if (!source.audio) return;
  const uint32_t channels = channelCount(sampleInfo_.layout);
  if (channels == 0 || !allows(supportedLayouts(), sampleInfo_.layout)) {
    findings.push_back(
        finding(Finding::UnsupportedChannelLayout, "UnsupportedChannelLayoutMsg", codecType()));
  } else if (channels < channelCount(source.audio->layout)) {
    findings.push_back(finding(Finding::ChannelsMixedDown, "ChannelsMixedDownMsg",
                               channelCount(source.audio->layout), channels));
  }
  const auto rate = saturate<int32_t>(sampleInfo_.rate);
  if (rate <= 0 || !allows(supportedSampleRates(), rate)) {
    findings.push_back(
        finding(Finding::UnsupportedSampleRate, "UnsupportedSampleRateMsg", codecType(), rate));
  }
  const int32_t size = sampleInfo_.sampleSize;
  if (hasSampleSize() && (size <= 0 || !allows(supportedSampleSizes(), size))) {
    findings.push_back(
        finding(Finding::UnsupportedSampleSize, "UnsupportedSampleSizeMsg", codecType(), size));
  }
}

}  // namespace tramo
