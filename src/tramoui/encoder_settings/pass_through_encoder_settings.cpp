#include <tramoui/encoder_settings/pass_through_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/pass_through_encoder_settings.h>

namespace tramoui {

using Container = tramo::CPassThroughEncoderSettings;

const Class& KRPassThroughEncoderSettings::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRPassThroughEncoderSettings");
  return info;
}

bool KRPassThroughEncoderSettings::videoPassThroughAllowed() const {
  return read(false,
              [](const Container& container) { return container.videoPassThroughAllowed(); });
}

bool KRPassThroughEncoderSettings::videoPassThroughEnabled() const {
  return read(false, [](const Container& container) { return container.videoPassThrough(); });
}

void KRPassThroughEncoderSettings::setVideoPassThroughEnabled(bool isEnabled) {
  edit("videoPassThroughEnabled",
       [&](Container& container) { container.setVideoPassThrough(isEnabled); });
}

}  // namespace tramoui
