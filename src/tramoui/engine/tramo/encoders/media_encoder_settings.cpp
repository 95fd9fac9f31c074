/*
 * Builds, on first use, the field table of a stream, which holds just its enabled flag.
 */
#include <tramoui/engine/tramo/encoders/media_encoder_settings.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

const CFieldTable& CMediaEncoderSettings::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self>("stream").field("enabled", &Self::isEnabled);
  return table;
}

}  // namespace tramo
