/*
 * Keeps the extension that a copied file takes over from its source.
 */
#include <tramoui/engine/tramo/encoders/file_copy_encoder_settings.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

const CFieldTable& CFileCopyEncoderSettings::fields() {
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CEncoderSettings>().field("sourceExtension", &Self::sourceExtension_);
  return table;
}

// The exchange stores the new extension and yields the old one for the comparison.
bool CFileCopyEncoderSettings::takeExtensionOf(const CURL& source) {
  const std::string extension = source.pathExtension();
  return std::exchange(sourceExtension_, extension) != extension;
}

}  // namespace tramo
