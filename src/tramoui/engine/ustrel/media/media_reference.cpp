/*
 * Reads and writes the small XML files that stand for a media. Reading fills the facts and the
 * clips through the field tables, rejects a result that could not be played, and then derives the
 * ID from the file's bytes. Writing goes through the same tables, and its root element is what
 * `hasSignature` looks for.
 */
#include <tramoui/engine/ustrel/digest.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/engine/ustrel/media/media_reference.h>
#include <tramoui/platform/files.h>

namespace ustrel::CVideoUtilities {
namespace {

// The file has no XML declaration, so that these are its first bytes.
constexpr std::string_view kSignature = "<mediaReference";

}  // namespace

const CFieldTable& CMediaReference::Clip::fields() {
  static const CFieldTable table = fieldsOf<Clip>("clip")
                                       .field("identifier", &Clip::identifier)
                                       .field("path", &Clip::path)
                                       .field("entryPoint", &Clip::entryPoint)
                                       .field("duration", &Clip::duration)
                                       .field("repeatCount", &Clip::repeatCount);
  return table;
}

const CFieldTable& CMediaReference::fields() {
  // The root's name is the signature without its "<", so that what is written is recognised again.
  static const CFieldTable table = fieldsOf<CMediaReference>(kSignature.substr(1))
                                       .field("media", &CMediaReference::facts)
                                       .field("clip", &CMediaReference::clips);
  return table;
}

bool CMediaReference::hasSignature(std::string_view start) {
  return start.starts_with(kSignature);
}

CMediaReference CMediaReference::read(const std::string& path, const std::string& content) {
  CMediaReference reference;
  fields().read(&reference, CXMLService(content));
  CMediaFacts& facts = reference.facts;
  // Either kind of track is enough, but the duration must be valid. The clips are not checked.
  if (!facts.duration.isValid() || (facts.video.empty() && facts.audio.empty())) {
    throw CException(path + " refers to no media", CException::Type::BadInput);
  }
  // The ID is no stored field. Taken from the content, it stays the same when the file is moved or
  // renamed, and changes with any byte.
  facts.uniqueID = hexDigest(content, "MD5");
  return reference;
}

bool CMediaReference::write(const std::string& path, platform::Error* error) const {
  XMLElement element(entityName(fields()));
  fields().write(this, element, XMLForm::Stored);
  return platform::writeFile(path, element.toString(XMLElement::Layout::Indented), error);
}

}  // namespace ustrel::CVideoUtilities
