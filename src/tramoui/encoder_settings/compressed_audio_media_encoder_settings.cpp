/*
 * Exposes the engine's settings for compressed audio streams as observable properties, then
 * extends them with a choice of codec. Each value is read from and stored in the engine's audio
 * settings, and the lists of supported values are asked for anew on each call. The values depend
 * on each other, so `classInfo` declares which keys change along with which. In the second class
 * the codec sits above the rest: changing it touches both the current values and the supported
 * lists.
 */
#include <tramoui/encoder_settings/compressed_audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime_audio.h>

namespace tramoui {

using namespace platform;

using Stream = KRCompressedAudioMediaEncoderSettings;
using MultiCodec = KRMultiCodecAudioMediaEncoderSettings;
using Audio = tramo::CQTAudioMediaEncoderSettings;

// Sample rate and bit rate affect each other, so a change to either also announces the other. The
// supported bit rates depend on sample rate and channel layout, but not on the strategy.
const Class& Stream::classInfo() {
  static const Class info =
      describe<Self, KRAudioMediaEncoderSettings>("KRCompressedAudioMediaEncoderSettings")
          .property("encodingQuality", &Self::encodingQuality, &Self::setEncodingQuality)
          .property("supportedQualityLevels", &Self::supportedQualityLevels)
          .property("encodingBitRate", &Self::encodingBitRate, &Self::setEncodingBitRate)
          .property("supportedBitRates", &Self::supportedBitRates)
          .property("encodingStrategy", &Self::encodingStrategy, &Self::setEncodingStrategy)
          .property("supportedEncodingStrategies", &Self::supportedEncodingStrategies)
          .affectedBy("sampleRate", {"encodingBitRate"})
          .affectedBy("encodingBitRate", {"sampleRate", "channelLayout", "encodingStrategy"})
          .affectedBy("supportedBitRates", {"sampleRate", "channelLayout"});
  return info;
}

// An empty answer from the engine is taken as "no restriction", not as "nothing supported", and
// the base class's full list is returned. Otherwise the engine's tags are turned into layout
// objects.
KRAudioChannelLayout::List Stream::supportedChannelLayouts() const {
  return read({}, [&](const Audio& audio) {
    const auto tags = audio.supportedLayouts();
    return tags.empty() ? KRAudioMediaEncoderSettings::supportedChannelLayouts()
                        : KRAudioChannelLayout::layoutsWithLayoutTags(tags);
  });
}

std::vector<int32_t> Stream::supportedSampleRates() const {
  return read({}, [&](const Audio& audio) {
    const auto rates = audio.supportedSampleRates();
    // Same rule as for channel layouts: an empty list falls back to the base class's rates.
    return rates.empty() ? KRAudioMediaEncoderSettings::supportedSampleRates() : rates;
  });
}

// No base class list steps in here, so an empty answer from the engine reaches the caller as
// empty.
std::vector<int32_t> Stream::supportedSampleSizes() const {
  return stored(&Audio::supportedSampleSizes);
}

int32_t Stream::encodingQuality() const {
  return stored(&Audio::encodingQuality, 0);
}

void Stream::setEncodingQuality(int32_t quality) {
  store("encodingQuality", &Audio::encodingQuality, quality);
}

std::vector<int32_t> Stream::supportedQualityLevels() const {
  return stored(&Audio::supportedQualityLevels);
}

// Zero is the fallback passed to `stored`, as it is for quality and strategy.
int32_t Stream::encodingBitRate() const {
  return stored(&Audio::encodingBitRate, 0);
}

void Stream::setEncodingBitRate(int32_t bitRate) {
  store("encodingBitRate", &Audio::encodingBitRate, bitRate);
}

std::vector<int32_t> Stream::supportedBitRates() const {
  return stored(&Audio::supportedBitRates);
}

int32_t Stream::encodingStrategy() const {
  return stored(&Audio::encodingStrategy, 0);
}

void Stream::setEncodingStrategy(int32_t strategy) {
  store("encodingStrategy", &Audio::encodingStrategy, strategy);
}

std::vector<int32_t> Stream::supportedEncodingStrategies() const {
  return stored(&Audio::supportedEncodingStrategies);
}

// The first group holds current values, which the engine may adjust to a new codec; the second
// holds the lists they are picked from. A property added to the base class that varies by codec
// belongs in one of them, or observers keep showing the old codec's value.
const Class& MultiCodec::classInfo() {
  static const Class info =
      describe<Self, Stream>("KRMultiCodecAudioMediaEncoderSettings")
          .property("audioCodec", &Self::audioCodec, &Self::setAudioCodec)
          .property("supportedCodecs", &Self::supportedCodecs)
          .affectedBy({"channelLayout", "sampleRate", "encodingQuality", "encodingBitRate",
                       "encodingStrategy", "isPCMAudio", "floatingPoint"},
                      {"audioCodec"})
          .affectedBy(
              {"supportedChannelLayouts", "supportedSampleRates", "supportedSampleSizes",
               "supportedQualityLevels", "supportedBitRates", "supportedEncodingStrategies"},
              {"audioCodec"});
  return info;
}

// Falls back to `neutralCodec_` instead of zero.
uint32_t MultiCodec::audioCodec() const {
  return stored(&Audio::codec, neutralCodec_);
}

void MultiCodec::setAudioCodec(uint32_t codec) {
  store("audioCodec", &Audio::setCodec, codec);
}

// Keyed by name, so iteration runs in byte order of the names and not in the engine's or the
// locale's order.
std::map<std::string, uint32_t> MultiCodec::supportedCodecs() const {
  return stored(&Audio::supportedCodecs);
}

}  // namespace tramoui
