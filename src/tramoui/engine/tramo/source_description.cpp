/*
 * Names the fields of a source description and of its video and caption parts, with one table for
 * each struct. A table is a local static, built once at the first call, even with several threads,
 * and handed out by reference from then on. Comparison doesn't go through the tables: the structs
 * use defaulted equality, which takes in new members by itself, while a table needs a new line for
 * each.
 */
#include <tramoui/engine/tramo/source_description.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

const CFieldTable& CSourceDescription::Video::fields() {
  // The names are strings apart from the members, and some differ: hasAlpha goes by "alpha", isRaw
  // by "raw". Renaming a member therefore leaves its name in the table as it was.
  static const CFieldTable table = ustrel::fieldsOf<Video>("video")
                                       .field("width", &Video::width)
                                       .field("height", &Video::height)
                                       .field("pixelAspectRatio", &Video::pixelAspectRatio)
                                       .field("frameRate", &Video::frameRate)
                                       .field("fieldOrder", &Video::fieldOrder)
                                       .field("color", &Video::color)
                                       .field("codec", &Video::codec)
                                       .field("bitDepth", &Video::bitDepth)
                                       .field("bitsPerSecond", &Video::bitsPerSecond)
                                       .field("alpha", &Video::hasAlpha)
                                       .field("cinematic", &Video::isCinematic)
                                       .field("raw", &Video::isRaw)
                                       .field("rawToLog", &Video::rawToLog)
                                       .field("cameraLog", &Video::cameraLog)
                                       .field("projection", &Video::projection)
                                       .field("trackPurpose", &Video::trackPurposes);
  return table;
}

const CFieldTable& CSourceDescription::Captions::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Captions>("captions")
                                       .field("format", &Captions::format)
                                       .field("purpose", &Captions::purpose)
                                       .field("locale", &Captions::localeIdentifier);
  return table;
}

const CFieldTable& CSourceDescription::fields() {
  using Self = CSourceDescription;
  // Video and audio are optional and the caption sets are a vector, so these three names may stand
  // for nothing at all, and "captions" for several values.
  static const CFieldTable table = ustrel::fieldsOf<Self>("source")
                                       .field("start", &Self::start)
                                       .field("duration", &Self::duration)
                                       .field("video", &Self::video)
                                       .field("audio", &Self::audio)
                                       .field("captions", &Self::captionSets);
  return table;
}

}  // namespace tramo
