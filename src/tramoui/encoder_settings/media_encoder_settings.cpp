/*
 * Holds what the stream wrappers share: their creation around an engine object and the notices to
 * the container around an edit. willEdit() tells the container before the change and didEdit()
 * after it, so the two calls have to come in pairs.
 */
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/encoder_settings/media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/media_encoder_settings.h>

namespace tramoui {

using namespace platform;

using Engine = tramo::CMediaEncoderSettings;

const Class& KRMediaEncoderSettings::classInfo() {
  static const Class info =
      describe<Self, EngineWrapper>("KRMediaEncoderSettings")
          .property("encoderSettings", &Self::encoderSettings, &Self::setEncoderSettings)
          .property("formatName", &Self::formatName)
          .property("streamTag", &Self::streamTag);
  return info;
}

std::shared_ptr<KRMediaEncoderSettings> KRMediaEncoderSettings::make(const Class& streamClass,
                                                                     const EngineRef& engine) {
  // The descriptor decides which concrete class is created; the caller gets it as a pointer to
  // this base.
  auto stream = streamClass.construct<KRMediaEncoderSettings>();
  stream->setEngineRef(engine);
  return stream;
}

KRMediaEncoderSettings::EngineRef KRMediaEncoderSettings::mediaEncoderSettingsRef() const {
  return engineRef<Engine>();
}

std::optional<std::string> KRMediaEncoderSettings::formatName() const {
  return stored(&Engine::formatName, std::nullopt);
}

ObjectRef KRMediaEncoderSettings::willEdit() {
  auto container = encoderSettings();
  // A stream without a container returns null, which leaves no object to pass to didEdit().
  if (container) container->willChangeMediaEncoderSettings();
  return container;
}

void KRMediaEncoderSettings::didEdit(Object& container) {
  // The cast is unchecked, so the argument must be the container that willEdit() returned.
  static_cast<KREncoderSettings&>(container).didChangeMediaEncoderSettings();
}

}  // namespace tramoui
