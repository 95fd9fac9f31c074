/*
 * Answers and stores a container's video pass-through choice by handing the engine class's own
 * members to stored and store, so the state lives in the engine object and not here.
 */
#include <tramoui/encoder_settings/pass_through_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/pass_through_encoder_settings.h>

namespace tramoui {

using namespace platform;

using Container = tramo::CPassThroughEncoderSettings;

const Class& KRPassThroughEncoderSettings::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRPassThroughEncoderSettings");
  return info;
}

// False is the fallback, so pass-through counts as not allowed unless the engine object says
// otherwise.
bool KRPassThroughEncoderSettings::videoPassThroughAllowed() const {
  return stored(&Container::videoPassThroughAllowed, false);
}

bool KRPassThroughEncoderSettings::videoPassThroughEnabled() const {
  return stored(&Container::videoPassThrough, false);
}

void KRPassThroughEncoderSettings::setVideoPassThroughEnabled(bool isEnabled) {
  store("videoPassThroughEnabled", &Container::setVideoPassThrough, isEnabled);
}

}  // namespace tramoui
