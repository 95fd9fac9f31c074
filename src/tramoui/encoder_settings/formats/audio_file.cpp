/*
 * Puts the engine's audio file containers and their streams behind settings objects with
 * observable properties. Each container wraps the engine's audio settings in a stream object when
 * its streams are made; AIFF takes the QuickTime audio stream for this. For the common audio
 * files, the file type sits in the container, and the stream asks the container's engine object,
 * not its own, for layouts, rates, sizes and quality. A new file type can therefore change those
 * answers without any write to the stream, and the stream's class description declares that
 * dependency.
 */
#include <tramoui/encoder_settings/formats/audio_file.h>
#include <tramoui/encoder_settings/formats/quicktime_audio.h>
#include <tramoui/engine/tramo/encoders/formats/audio_file.h>

namespace tramoui {

using namespace platform;

using Container = tramo::CCoreAudioEncoderSettings;

const Class& KRAIFFEncoderSettings::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRAIFFEncoderSettings");
  return info;
}

void KRAIFFEncoderSettings::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(
      KRQTAudioMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.audio()));
}

const Class& KRCoreAudioFileType::classInfo() {
  static const Class info = describe<Self, Object>("KRCoreAudioFileType")
                                .property("fileType", &Self::fileType)
                                .property("name", &Self::name);
  return info;
}

// The name is looked up before anything is built, so an object from here always has a name.
// Callers must expect null for a code the engine cannot name.
std::shared_ptr<KRCoreAudioFileType> KRCoreAudioFileType::initWithFileType(uint32_t code) {
  const auto name = Container::NameOfFileType(code);
  return name ? construct<KRCoreAudioFileType>(code, *name) : nullptr;
}

// Only the codes count, which agrees with hash(). Menus need this because fileType() builds a new
// object on each call, so pointers to the same type differ.
bool KRCoreAudioFileType::isEqual(const Object& other) const {
  const auto* type = dynamic_cast<const KRCoreAudioFileType*>(&other);
  return type && type->code_ == code_;
}

const Class& KRCoreAudioEncoderSettings::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRCoreAudioEncoderSettings")
                                .property("fileTypes", &Self::fileTypes)
                                .property("fileType", &Self::fileType, &Self::setFileType)
                                .affectedBy("filenameExtension", {"fileType"});
  return info;
}

void KRCoreAudioEncoderSettings::makeStreams(const tramo::CEncoderSettings& engine) {
  setAudioMediaEncoderSettings(
      KRCoreAudioMediaEncoderSettings::initWithMediaEncoderSettingsRef(engine.audio()));
}

// Built on the first call and shared by all containers afterwards. A supported code without a name
// is left out, so the list can be shorter than the engine's.
const KRCoreAudioEncoderSettings::FileTypes& KRCoreAudioEncoderSettings::classFileTypes() {
  static const FileTypes types = [] {
    FileTypes list;
    for (const uint32_t code : Container::SupportedFileTypes()) {
      if (auto type = KRCoreAudioFileType::initWithFileType(code)) list.push_back(std::move(type));
    }
    return list;
  }();
  return types;
}

std::shared_ptr<KRCoreAudioFileType> KRCoreAudioEncoderSettings::fileType() const {
  return KRCoreAudioFileType::initWithFileType(stored(&Container::fileType, 0));
}

void KRCoreAudioEncoderSettings::setFileType(const std::shared_ptr<KRCoreAudioFileType>& type) {
  edit("fileType", [&](Container& file) {
    // A null type leaves the engine's file type as it was.
    if (type) file.setFileType(type->fileType());
  });
}

const Class& KRCoreAudioMediaEncoderSettings::classInfo() {
  static const Class info =
      describe<Self, KRAudioMediaEncoderSettings>("KRCoreAudioMediaEncoderSettings")
          .property("supportedQualityLevels", &Self::supportedQualityLevels)
          .property("encodingQuality", &Self::encodingQuality, &Self::setEncodingQuality)
          .property("encodingQualityEnabled", &Self::encodingQualityEnabled)
          .affectedBy({"encodingQuality", "encodingQualityEnabled", "isPCMAudio", "sampleSize",
                       "bigEndian", "floatingPoint", "supportedChannelLayouts",
                       "supportedSampleRates", "supportedSampleSizes", "supportedQualityLevels"},
                      {"encoderSettings.fileType"});
  return info;
}

CSharedObjectRef<Container> KRCoreAudioMediaEncoderSettings::coreAudioEncoderSettingsRef() const {
  const auto container = encoderSettings();
  return container ? container->encoderSettingsRef().as<Container>() : nullptr;
}

CSharedObjectRef<tramo::CCoreAudioMediaEncoderSettings>
KRCoreAudioMediaEncoderSettings::coreAudioMediaEncoderSettingsRef() const {
  return engineRef<tramo::CCoreAudioMediaEncoderSettings>();
}

// Without a container the result is a value-initialized one: an empty list, or 0 for a number. The
// operation's default is evaluated at the call, so an error is reported under the name of the
// calling method, such as supportedSampleRates.
template <class Result>
Result KRCoreAudioMediaEncoderSettings::ask(Result (Container::*query)() const,
                                            const char* operation) const {
  const auto file = coreAudioEncoderSettingsRef();
  return file ? guarded({this, operation}, {}, [&] { return (*file.*query)(); }) : Result();
}

KRAudioChannelLayout::List KRCoreAudioMediaEncoderSettings::supportedChannelLayouts() const {
  const auto tags = ask(&Container::copyAvailableChannelLayouts);
  // An empty answer means the container names no layouts of its own, or is absent, and the base
  // class's list stands in.
  return tags.empty() ? KRAudioMediaEncoderSettings::supportedChannelLayouts()
                      : KRAudioChannelLayout::layoutsWithLayoutTags(tags);
}

std::vector<int32_t> KRCoreAudioMediaEncoderSettings::supportedSampleRates() const {
  const auto rates = ask(&Container::copyAvailableSampleRates);
  return rates.empty() ? KRAudioMediaEncoderSettings::supportedSampleRates() : rates;
}

std::vector<int32_t> KRCoreAudioMediaEncoderSettings::supportedSampleSizes() const {
  // Unlike layouts and rates, an empty list is passed on, with no general list in its place.
  return ask(&Container::copyAvailableSampleSizes);
}

std::vector<int32_t> KRCoreAudioMediaEncoderSettings::supportedQualityLevels() const {
  return ask(&Container::copyAvailableQualityLevels);
}

int32_t KRCoreAudioMediaEncoderSettings::encodingQuality() const {
  return ask(&Container::encodingQuality);
}

void KRCoreAudioMediaEncoderSettings::setEncodingQuality(int32_t quality) {
  // The guards end in reverse order: the stream's edit closes first, while the change of
  // encodingQuality is still open. The edit is opened on the stream although the value is written
  // to the container.
  const auto change = changing("encodingQuality");
  const OpenEdit open(*this);
  if (const auto file = coreAudioEncoderSettingsRef()) {
    guarded(this, [&] { file->setEncodingQuality(quality); });
  }
}

bool KRCoreAudioMediaEncoderSettings::encodingQualityEnabled() const {
  // Without a container the type reads as 0, which is not the FLAC code, so the quality stays
  // disabled.
  return ask(&Container::fileType) == ustrel::fourCharCode("flac");
}

}  // namespace tramoui
