/*
 * Defines the QuickTime container's stored fields, its default pair of streams and the rules for
 * copying the source's sound. The choice to copy is kept in the audio stream, and the container
 * reads, writes and validates it there.
 */
#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/quicktime.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

using Audio = CQTAudioMediaEncoderSettings;

const CFieldTable& CQTEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CPassThroughEncoderSettings>()
                                       .field("optimizeForNetworkUse", &Self::optimizeForNetworkUse)
                                       .field("cleanApertureTags", &Self::addCleanApertureTags);
  return table;
}

CQTEncoderSettings::CQTEncoderSettings()
    : CPassThroughEncoderSettings(makeRef<CQTVideoMediaEncoderSettings>(), makeRef<Audio>()) {}

// Without a source only retiming forbids the copy; a known source must also have sound.
bool CQTEncoderSettings::audioPassThroughAllowed() const {
  return !isRetimed() && (!source() || source()->audio);
}

bool CQTEncoderSettings::audioPassThrough() const {
  return audio().as<Audio>()->passesThrough;
}

void CQTEncoderSettings::setAudioPassThrough(bool passesThrough) {
  audio().as<Audio>()->passesThrough = passesThrough;
}

void CQTEncoderSettings::validateContainer(const CSourceDescription& source,
                                           Errors& findings) const {
  CPassThroughEncoderSettings::validateContainer(source, findings);
  // The setter accepts the choice unchecked, so one that retiming has since ruled out is reported
  // here, provided the sound is present and enabled.
  if (source.audio && isMediaEnabled(MediaMask::Audio) && audioPassThrough() &&
      !audioPassThroughAllowed()) {
    findings.push_back(finding(Finding::PassThroughNotPossible, "AudioPassThroughNotPossibleMsg"));
  }
}

}  // namespace tramo
