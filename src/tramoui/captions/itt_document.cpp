/*
 * Reads the language, time base, drop mode and frame rate from the root element of a timed-text
 * file. Loading first parses only the root's start tag, cut out as a tiny document of its own, and
 * turns to the full text when that does not yield a "tt" element. The time code mode is not stored
 * but computed from the rate fields at each call, so it follows later changes to them.
 */
#include <algorithm>

#include <tramoui/captions/caption_readers.h>
#include <tramoui/captions/itt_document.h>
#include <tramoui/engine/brisal/text_decoding.h>
#include <tramoui/engine/brisal/timed_text/timing.h>

namespace tramoui {

using namespace platform;

namespace {

// By number.
constexpr std::string_view kTimeBases[] = {"media", "smpte", "clock"};
constexpr std::string_view kDropModes[] = {"dropNTSC", "dropPAL", "nonDrop"};

// The position of a name becomes the enumerator's value, so the name tables must keep the order of
// their enums. A missing or unknown name leaves the default in place.
template <class Choice>
void choose(Choice& choice, const std::string* text, std::span<const std::string_view> names) {
  const auto found = text ? std::ranges::find(names, *text) : names.end();
  if (found != names.end()) choice = static_cast<Choice>(found - names.begin());
}

// The document up to the end of its first start tag, with that element closed. Empty without one.
std::string headOf(std::string_view document) {
  size_t at = 0;
  while ((at = document.find('<', at)) != document.npos) {
    const std::string_view rest = document.substr(at);
    if (!rest.starts_with("<!") && !rest.starts_with("<?")) break;
    // A comment is skipped as a whole because it may contain tags. If it is never closed, the
    // position becomes npos, both searches end and the result is empty.
    at = rest.starts_with("<!--") ? document.find("-->", at) : at + 1;
  }
  while ((at = document.find_first_of("\"'>", at)) != document.npos) {
    if (document[at] == '>') {
      return std::string(document.substr(0, at)) + (document[at - 1] == '/' ? ">" : "/>");
    }
    // Quoted values are jumped over, since a '>' inside one does not end the tag.
    at = document.find(document[at], at + 1);
    if (at != document.npos) ++at;
  }
  return {};
}

const XMLElement* findRoot(const XMLElement& element) {
  if (element.name() == "tt") return &element;
  for (const XMLElement& child : element.children()) {
    if (const XMLElement* root = findRoot(child)) return root;
  }
  return nullptr;
}

}  // namespace

const Class& KRITTDocument::classInfo() {
  static const Class info =
      describe<Self, Object>("KRITTDocument")
          .property("xmlParserError", &Self::xmlParserError, &Self::setXmlParserError)
          .property("languageIdentifier", &Self::languageIdentifier, &Self::setLanguageIdentifier)
          .property("timeBase", &Self::timeBase, &Self::setTimeBase)
          .property("dropMode", &Self::dropMode, &Self::setDropMode)
          .property("frameRate", &Self::frameRate, &Self::setFrameRate)
          .property("frameRateMultiplierNumerator", &Self::frameRateMultiplierNumerator,
                    &Self::setFrameRateMultiplierNumerator)
          .property("frameRateMultiplierDenominator", &Self::frameRateMultiplierDenominator,
                    &Self::setFrameRateMultiplierDenominator)
          .property("timecodeMode", &Self::timecodeMode);
  return info;
}

std::shared_ptr<KRITTDocument> KRITTDocument::initWithContentsOfURL(const URL& url, Error* error) {
  std::optional<std::string> text;
  try {
    text = brisal::readTextFile(url.path()).text;
  } catch (const ustrel::CException& exception) {
    fail(error, captionReadError(exception));
    return nullptr;
  }
  auto parsed = XMLElement::parse(headOf(*text));
  // Only this second attempt passes the error on, so a head that could not be parsed alone goes
  // unreported. If the head does parse as "tt", damage further down the file does not prevent
  // loading.
  if (!parsed || parsed->name() != "tt") parsed = XMLElement::parse(*text, error);
  if (!parsed) return nullptr;

  auto document = construct<KRITTDocument>();
  const XMLElement* root = findRoot(*parsed);
  // A well-formed file without a "tt" element is no failure: it gives a document with the default
  // values.
  if (!root) return document;
  if (const auto* language = root->attribute("xml:lang")) document->languageIdentifier_ = *language;
  choose(document->timeBase_, root->attribute("ttp:timeBase"), kTimeBases);
  choose(document->dropMode_, root->attribute("ttp:dropMode"), kDropModes);
  if (const auto* rate = root->attribute("ttp:frameRate")) {
    document->frameRate_ = leadingInteger(*rate);
  }
  const auto* multiplier = root->attribute("ttp:frameRateMultiplier");
  // Both numbers are taken or neither: "1000 1001" sets 1000 and 1001, while "1000:1001" has no
  // space to split at and leaves 1 and 1.
  if (const auto parts = split(multiplier ? std::string_view(*multiplier) : "", ' ');
      parts.size() == 2) {
    document->numerator_ = leadingInteger(parts[0]);
    document->denominator_ = leadingInteger(parts[1]);
  }
  return document;
}

TimecodeMode KRITTDocument::timecodeMode() const {
  const auto zero = zeroTimecode();
  return zero ? zero->timecodeMode() : TimecodeMode::Invalid;
}

std::optional<ZQTimecode> KRITTDocument::zeroTimecode() const {
  const auto rate = brisal::timed_text::effectiveFrameRate(frameRate_, numerator_, denominator_);
  // Both drop modes, NTSC and PAL, count as drop frame here.
  return tramo::ProTimeCode_FromCTimeCode(ustrel::CTimeCode(rate, dropMode_ != DropMode::NonDrop));
}

}  // namespace tramoui
