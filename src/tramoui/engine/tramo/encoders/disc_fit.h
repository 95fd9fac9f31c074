#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

/// Gives a stream from which discs are authored the usage of the disc that `action` makes. Any
/// other action, or none, leaves the usage to the user again.
void fitToDisc(CEncoderSettings& encoder, const dulvar::IJobAction* action);

}  // namespace tramo
