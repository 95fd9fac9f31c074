/*
 * Supplies the field tables through which a media's facts are read and written by name, and the
 * rule for which audio tracks sound together. Each table is built on the first call and then
 * shared, and it binds a name to a member. Members without an entry, such as the rotation or the
 * alternate group, do not travel through the tables.
 */
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/engine/ustrel/media/media_facts.h>

namespace ustrel::CVideoUtilities {

const CFieldTable& CVideoFacts::fields() {
  using Self = CVideoFacts;
  static const CFieldTable table = fieldsOf<Self>("video")
                                       .field("codec", &Self::codec)
                                       .field("purpose", &Self::purpose)
                                       .field("width", &Self::width)
                                       .field("height", &Self::height)
                                       .field("pixelAspectRatio", &Self::pixelAspectRatio)
                                       .field("fieldOrder", &Self::fieldOrder)
                                       .field("bitDepth", &Self::bitDepth)
                                       .field("bitsPerSecond", &Self::bitsPerSecond)
                                       .field("alpha", &Self::hasAlpha)
                                       .field("color", &Self::color);
  return table;
}

const CFieldTable& CAudioFacts::fields() {
  using Self = CAudioFacts;
  static const CFieldTable table = fieldsOf<Self>("audio")
                                       .field("codec", &Self::codec)
                                       .field("locale", &Self::localeID)
                                       .field("samples", &Self::sampleInfo);
  return table;
}

// Gives the same answer whichever of the two tracks is asked.
bool CAudioFacts::playsWith(const CAudioFacts& other) const {
  const auto language = [](const std::string& locale) {
    // Without a separator the search gives `npos`, and the whole string is the language. So
    // "en-US" and "en_GB" both give "en" and may play together, while "en" and "fr" may not.
    return std::string_view(locale).substr(0, locale.find_first_of("-_"));
  };
  // Group 0 means no group, so two tracks that both have 0 are not alternatives.
  const bool areAlternatives = alternateGroup != 0 && alternateGroup == other.alternateGroup;
  // A track without a language goes with any language.
  const bool areOtherLanguages = !localeID.empty() && !other.localeID.empty() &&
                                 language(localeID) != language(other.localeID);
  return !areAlternatives && !areOtherLanguages && purpose == other.purpose;
}

const CFieldTable& CMediaFacts::fields() {
  using Self = CMediaFacts;
  static const CFieldTable table = fieldsOf<Self>("media")
                                       .field("start", &Self::start)
                                       .field("duration", &Self::duration)
                                       .field("video", &Self::video)
                                       .field("audio", &Self::audio);
  return table;
}

}  // namespace ustrel::CVideoUtilities
