/*
 * Maps a caption set to and from XML, fills it from a caption file, shifts its captions in time
 * and walks the entries of an SCC document. A field table describes the XML, with a pair of
 * functions of its own for the captions, which are child elements. The extractor loads its text
 * when it is made and parses it only when it runs.
 */
#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/engine/brisal/caption_xml.h>
#include <tramoui/engine/brisal/scc.h>
#include <tramoui/engine/brisal/text_decoding.h>
#include <tramoui/engine/tramo/caption_set.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using Field = CFieldTable::Field;

void writeCaptions(const Field& field, const void* object, XMLElement& element, ustrel::XMLForm) {
  // The pointer stands for an IXMLObject, so it is cast back to that first; going straight to
  // CCaptionSet could miss an offset between base and derived object.
  const auto& set = static_cast<const CCaptionSet&>(*static_cast<const IXMLObject*>(object));
  for (const auto& caption : set.captions) {
    element.addChild(brisal::captionToXML(*caption, field.name));
  }
}

void readCaptions(const Field& field, void* object, const XMLElement& element) {
  auto& set = static_cast<CCaptionSet&>(*static_cast<IXMLObject*>(object));
  // Reading replaces the captions that the set already holds.
  set.captions.clear();
  for (const XMLElement* child : element.childrenNamed(field.name)) {
    set.captions.push_back(std::make_shared<brisal::Caption>(brisal::captionFromXML(*child)));
  }
}

}  // namespace

const CFieldTable& CCaptionSet::fields() {
  static const CFieldTable table = [] {
    auto builder = ustrel::fieldsOf<Self>("captionSet");
    // The name "caption" reaches both functions as field.name, so writing and reading agree on the
    // element. push_back returns nothing, so it has to end the chain.
    builder.field("format", &Self::format)
        .field("purpose", &Self::purpose)
        .field("name", &Self::name)
        .field("locale", &Self::localeIdentifier)
        .field("file", &Self::file)
        .field("authored", &Self::isAuthored)
        .field("offset", &Self::offset)
        .fields.push_back({.name = "caption",
                           .isAttribute = false,
                           .write = writeCaptions,
                           .read = readCaptions});
    return builder;
  }();
  return table;
}

void CCaptionSet::setFile(const CURL& url) {
  const CStringRef path = url.getFileSystemPath();
  // A URL without a scheme is accepted as a plain path.
  if (!path || !(url.isFileURL() || url.scheme().empty())) {
    throw CException("captions cannot be read from \"" + url.description() + "\"",
                     CException::Type::File);
  }
  // Reads everything before the set is changed, so a file that throws leaves the old captions in
  // place.
  brisal::CaptionFile content = brisal::readCaptionFile(*path);
  captions.clear();
  captions.reserve(content.captions.size());
  for (brisal::Caption& caption : content.captions) {
    captions.push_back(std::make_shared<brisal::Caption>(std::move(caption)));
  }
  // The two enumerations share their numbers.
  format = static_cast<CaptionSetFormat>(content.format);
  // Purpose, locale and offset stay as they were.
  name = url.lastPathComponent();
  file = url;
  isAuthored = false;
  replacedLines = std::move(content.replacedLines);
}

void CCaptionSet::setCaptionOffsetDelta(platform::MediaTime delta) {
  // Adds to the current start, so two calls with 2 seconds shift by 4. The captions are shared
  // pointers, so whoever else holds them sees the shift too.
  for (const auto& caption : captions) caption->timeRange.start = caption->timeRange.start + delta;
}

std::optional<ICloseCaptionExtractor> ICloseCaptionExtractor::New(const CURL& url) {
  ICloseCaptionExtractor extractor;
  try {
    extractor.document_ = brisal::readTextFile(url.path()).text;
  } catch (const CException&) {
    // Only the engine's own exception becomes nothing; others pass through.
    return std::nullopt;
  }
  return extractor;
}

void ICloseCaptionExtractor::run(const EntryCallback& callback) {
  brisal::forEachSCCEntry(document_, [&](const CTimeCode& timeCode, auto words) {
    // Set before the callback, so that it can already ask. Afterwards the value is that of the
    // last entry visited, and without entries it is unchanged.
    isDropFrame_ = timeCode.isDropFrame();
    return callback(timeCode, words);
  });
}

}  // namespace tramo
