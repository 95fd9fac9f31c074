/*
 * Exposes the engine's audio settings as observable properties. Layout, rate, size and number
 * format live together in one sample description, which the setters change by reading it, altering
 * a field and storing it back. The automatic flags lie beside it in the engine object, so an
 * explicit value and the clearing of its flag are made in one edit. Getters that read the engine
 * name a fallback value.
 */
#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>

namespace tramoui {

using namespace platform;

namespace {

using Audio = tramo::CAudioMediaEncoderSettings;
using Samples = ustrel::CAudioSampleInfo;

// `type_identity_t` leaves the member pointer alone to decide `Field`, so an `int32_t` argument
// converts to the field's own type instead of causing a deduction conflict.
template <class Field>
void storeSample(Audio& audio, Field Samples::*field, std::type_identity_t<Field> value) {
  // This is a copy: the new value reaches the engine through `setSampleInfo` below, and the other
  // fields go back unchanged.
  Samples samples = audio.sampleInfo();
  samples.*field = value;
  audio.setSampleInfo(samples);
}

}  // namespace

const Class& KRAudioMediaEncoderSettings::classInfo() {
  // The `affectedBy` pairs run both ways because a value and its automatic flag change together.
  // Setting the rate to 44100 is announced as `sampleRate`, yet it also clears the flag, and
  // observers of `automaticSampleRate` hear of that through the pair.
  static const Class info =
      describe<Self, KRMediaEncoderSettings>("KRAudioMediaEncoderSettings")
          .property("packagingStr", &Self::packagingStr)
          .property("isPCMAudio", &Self::isPCMAudio)
          .property("channelLayout", &Self::channelLayout, &Self::setChannelLayout)
          .property("supportedChannelLayouts", &Self::supportedChannelLayouts)
          .property("supportsAutomaticChannelLayout", &Self::supportsAutomaticChannelLayout)
          .property("automaticChannelLayout", &Self::automaticChannelLayout,
                    &Self::setAutomaticChannelLayout)
          .property("sampleRate", &Self::sampleRate, &Self::setSampleRate)
          .property("supportedSampleRates", &Self::supportedSampleRates)
          .property("supportsAutomaticSampleRate", &Self::supportsAutomaticSampleRate)
          .property("automaticSampleRate", &Self::automaticSampleRate,
                    &Self::setAutomaticSampleRate)
          .property("sampleSizeSupported", &Self::sampleSizeSupported)
          .property("sampleSize", &Self::sampleSize, &Self::setSampleSize)
          .property("supportedSampleSizes", &Self::supportedSampleSizes)
          .property("supportsAutomaticSampleSize", &Self::supportsAutomaticSampleSize)
          .property("automaticSampleSize", &Self::automaticSampleSize,
                    &Self::setAutomaticSampleSize)
          .property("floatingPoint", &Self::floatingPoint, &Self::setFloatingPoint)
          .property("bigEndian", &Self::bigEndian, &Self::setBigEndian)
          .affectedBy("channelLayout", {"automaticChannelLayout"})
          .affectedBy("automaticChannelLayout", {"channelLayout"})
          .affectedBy("sampleRate", {"automaticSampleRate"})
          .affectedBy("automaticSampleRate", {"sampleRate"})
          .affectedBy("sampleSize", {"automaticSampleSize"})
          .affectedBy("automaticSampleSize", {"sampleSize"});
  return info;
}

std::shared_ptr<KRAudioMediaEncoderSettings> KRAudioMediaEncoderSettings::init() {
  return initWithMediaEncoderSettingsRef(ustrel::makeRef<Audio>());
}

CSharedObjectRef<Audio> KRAudioMediaEncoderSettings::audioMediaEncoderSettingsRef() const {
  return engineRef<Audio>();
}

std::string KRAudioMediaEncoderSettings::streamTag() const {
  return localizedString("AudioStreamLabel");
}

bool KRAudioMediaEncoderSettings::isPCMAudio() const {
  return stored(&Audio::isPCM, false);
}

std::shared_ptr<KRAudioChannelLayout> KRAudioMediaEncoderSettings::channelLayout() const {
  return KRAudioChannelLayout::layoutWithLayoutTag(
      read(ustrel::kLayoutUnknown, [](const Audio& audio) { return audio.sampleInfo().layout; }));
}

void KRAudioMediaEncoderSettings::setChannelLayout(
    const std::shared_ptr<KRAudioChannelLayout>& layout) {
  // The edit below dereferences the layout, so null has to leave first. Announcing the property
  // anyway lets a menu read the kept layout again.
  if (!layout) {
    // What a cleared menu sends: it changes nothing.
    const auto change = changing("channelLayout");
    return;
  }
  edit("channelLayout", [&](Audio& audio) {
    storeSample(audio, &Samples::layout, layout->layoutTag());
    audio.automaticChannelLayout = false;
  });
}

KRAudioChannelLayout::List KRAudioMediaEncoderSettings::supportedChannelLayouts() const {
  // These two are the default choice; a stream with more layouts has to override this method.
  return KRAudioChannelLayout::layoutsWithLayoutTags({ustrel::kLayoutMono, ustrel::kLayoutStereo});
}

bool KRAudioMediaEncoderSettings::automaticChannelLayout() const {
  return stored(&Audio::automaticChannelLayout, false);
}

void KRAudioMediaEncoderSettings::setAutomaticChannelLayout(bool automatic) {
  store("automaticChannelLayout", &Audio::automaticChannelLayout, automatic);
}

int32_t KRAudioMediaEncoderSettings::sampleRate() const {
  // A rate outside the `int32_t` range is held at the nearest limit instead of wrapping.
  return read(0, [](const Audio& audio) { return saturate<int32_t>(audio.sampleInfo().rate); });
}

void KRAudioMediaEncoderSettings::setSampleRate(int32_t rate) {
  edit("sampleRate", [&](Audio& audio) {
    storeSample(audio, &Samples::rate, rate);
    // The frame count follows the rate, so the description spans one second: 48000 goes with 48000
    // frames. Without this step, a change from 44100 would leave 44100 frames beside the new rate.
    // Each call reads the description afresh, so this one keeps the rate stored just before.
    storeSample(audio, &Samples::frameCount, rate);
    audio.automaticSampleRate = false;
  });
}

bool KRAudioMediaEncoderSettings::automaticSampleRate() const {
  return stored(&Audio::automaticSampleRate, false);
}

void KRAudioMediaEncoderSettings::setAutomaticSampleRate(bool automatic) {
  // The flag alone is written: with a rate of 44100, `sampleRate` still answers 44100 right after
  // this.
  store("automaticSampleRate", &Audio::automaticSampleRate, automatic);
}

bool KRAudioMediaEncoderSettings::sampleSizeSupported() const {
  return stored(&Audio::hasSampleSize, false);
}

int32_t KRAudioMediaEncoderSettings::sampleSize() const {
  return read(0, [](const Audio& audio) { return audio.sampleInfo().sampleSize; });
}

// The size is passed on as given, without a look at `supportedSampleSizes`; choosing from that
// list is up to the caller.
void KRAudioMediaEncoderSettings::setSampleSize(int32_t bits) {
  edit("sampleSize", [&](Audio& audio) {
    storeSample(audio, &Samples::sampleSize, bits);
    audio.automaticSampleSize = false;
  });
}

bool KRAudioMediaEncoderSettings::automaticSampleSize() const {
  return stored(&Audio::automaticSampleSize, false);
}

void KRAudioMediaEncoderSettings::setAutomaticSampleSize(bool automatic) {
  store("automaticSampleSize", &Audio::automaticSampleSize, automatic);
}

bool KRAudioMediaEncoderSettings::floatingPoint() const {
  return read(false, [](const Audio& audio) { return audio.sampleInfo().isFloatingPoint; });
}

void KRAudioMediaEncoderSettings::setFloatingPoint(bool isFloatingPoint) {
  // No automatic flag is touched here, so a stream whose sample size is automatic stays that way
  // when its number format changes.
  edit("floatingPoint",
       [&](Audio& audio) { storeSample(audio, &Samples::isFloatingPoint, isFloatingPoint); });
}

bool KRAudioMediaEncoderSettings::bigEndian() const {
  return read(false, [](const Audio& audio) { return audio.sampleInfo().isBigEndian; });
}

void KRAudioMediaEncoderSettings::setBigEndian(bool isBigEndian) {
  // Like the floating point setting, byte order has no automatic counterpart to clear.
  edit("bigEndian", [&](Audio& audio) { storeSample(audio, &Samples::isBigEndian, isBigEndian); });
}

}  // namespace tramoui
