/*
 * Names the fields of a job's source info and of its territory codes, in tables built at the first
 * call and shared afterwards. The caption set header is needed beside the class's own, which
 * merely declares CCaptionSet.
 */
#include <tramoui/engine/tramo/caption_set.h>
#include <tramoui/engine/tramo/source_info.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

const CFieldTable& CTerritoryCountryCode::fields() {
  using Self = CTerritoryCountryCode;
  static const CFieldTable table = ustrel::fieldsOf<Self>("territory").field("code", &Self::value);
  return table;
}

const CFieldTable& CSourceInfo::fields() {
  // Containers go by singular names, such as "annotation", "territory" and "captionSet". "downMix"
  // holds the DownMix bits as one number, so 5 means 2.0 and 7.1 together.
  static const CFieldTable table =
      ustrel::fieldsOf<Self>("sourceInfo")
          .field("posterFrame", &Self::posterFrame)
          .field("locale", &Self::localeID)
          .field("burnedSubtitlesLocale", &Self::burnedSubtitlesLocaleID)
          .field("burnedForcedSubtitlesLocale", &Self::burnedForcedSubtitlesLocaleID)
          .field("textInVideo", &Self::containsTextInVideo)
          .field("indiaHealthWarning", &Self::containsIndiaHealthWarning)
          .field("descriptiveAudio", &Self::isDescriptiveAudio)
          .field("primaryAudio", &Self::isPrimaryAudio)
          .field("downMix", &Self::downMixFlags)
          .field("ambientViewingEnvironment", &Self::ambientViewingEnvironmentMetadata)
          .field("annotation", &Self::annotations)
          .field("territory", &Self::territoryCountryCodes)
          .field("video360", &Self::video360Info)
          .field("hdr", &Self::hdrVideoInfo)
          .field("cameraLog", &Self::cameraLogVideoInfo)
          .field("captionSet", &Self::captionSets);
  return table;
}

}  // namespace tramo
