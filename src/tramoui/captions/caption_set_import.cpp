/*
 * Turns a caption file into a set. The engine reads the file first; then the set gets its purpose
 * and, by format, an offset and a language for which the file is opened again, and its captions
 * are loaded at once. A failure on the way is caught inside initWithURL and becomes a null result
 * with an error, while a success can carry warnings.
 */
#include <algorithm>

#include <tramoui/captions/caption_readers.h>
#include <tramoui/captions/caption_set.h>
#include <tramoui/captions/itt_document.h>
#include <tramoui/engine/tramo/caption_set.h>
#include <tramoui/shared/locale_utilities.h>

namespace tramoui {
namespace {

// The match is exact, so the extension lists carry each ending in lower and in upper case.
bool contains(const Strings& list, std::string_view text) {
  return std::ranges::find(list, text) != list.end();
}

bool hasDropFrameLabels(const URL& url) {
  if (!contains(KRCaptionSet::closedCaptionsFileExtensions(), url.pathExtension())) return false;
  auto extractor = tramo::ICloseCaptionExtractor::New(url);
  if (!extractor) return false;
  // The callback takes no captions, since the flag read after the run is all that is wanted.
  extractor->run([](const ustrel::CTimeCode&, std::span<const uint16_t>) { return false; });
  return extractor->isDropFrame();
}

// The identifier itself, or else its language alone, if captions can have it.
std::optional<std::string> writtenLanguage(const std::optional<std::string>& identifier) {
  if (!identifier) return std::nullopt;
  // "pt-BR" is tried as it is and then as "pt". Without a hyphen find gives npos, and the same
  // text is tried twice.
  for (const std::string& choice : {*identifier, identifier->substr(0, identifier->find('-'))}) {
    if (contains(TramoLocaleUtilities::writtenLanguageIdentifiers(), choice)) return choice;
  }
  return std::nullopt;
}

}  // namespace

const Strings& KRCaptionSet::closedCaptionsFileExtensions() {
  static const Strings extensions{"scc", "SCC"};
  return extensions;
}

const Strings& KRCaptionSet::subtitlesFileExtensions() {
  static const Strings extensions{"itt", "ITT"};
  return extensions;
}

const Strings& KRCaptionSet::subRipTextFileExtensions() {
  static const Strings extensions{"srt", "SRT"};
  return extensions;
}

const Strings& KRCaptionSet::captionsFileExtensions() {
  static const Strings extensions = [] {
    Strings all;
    for (const Strings* list : {&closedCaptionsFileExtensions(), &subtitlesFileExtensions(),
                                &subRipTextFileExtensions()}) {
      all.insert(all.end(), list->begin(), list->end());
    }
    return all;
  }();
  return extensions;
}

KRCaptionSet::Ref KRCaptionSet::initWithURL(const platform::URL& url, Error* error,
                                            Errors* warnings) {
  // Stands outside the guarded block, so that the reason outlives the exception. It stays empty
  // when the failure is not a CException from setFile.
  std::optional<std::string> refusal;
  Ref imported = guarded(classInfo(), {}, [&] {
    const auto engine = ustrel::makeRef<tramo::CCaptionSet>();
    try {
      engine->setFile(url);
    } catch (const ustrel::CException& exception) {
      // The host is shown the file's name, the log its path.
      refusal = captionFileRefusal(exception);
      throw ustrel::CException(url.path() + ": " + exception.getMessage(), exception.getType());
    }
    Ref set = initWithCaptionSetRef(engine);
    set->setPurpose(set->isClosedCaption() ? KRCaptionSetPurpose::HearingImpaired
                                           : KRCaptionSetPurpose::Translation);
    if (set->isClosedCaption()) set->adoptClosedCaptionFile(url);
    if (set->format() == CaptionSetFormat::SonvexTimedText) set->adoptTimedTextFile(url);
    set->loadedCaptions();
    return set;
  });
  if (!imported) {
    fail(error, captionFileImportError(url, refusal));
  } else if (warnings) {
    *warnings =
        captionFileTextWarnings(url, imported->captionSetRef()->replacedLines, imported.get());
  }
  return imported;
}

void KRCaptionSet::adoptClosedCaptionFile(const platform::URL& url) {
  // Stored now, because an offset that is not set would later come from defaultOffset, which does
  // not look into a closed caption file for its labels.
  setCaptionSetOffset(
      ZQTimecode(hasDropFrameLabels(url) ? TimecodeMode::NTSCDropFrame : TimecodeMode::NTSC));
}

void KRCaptionSet::adoptTimedTextFile(const platform::URL& url) {
  const auto document = KRITTDocument::initWithContentsOfURL(url);
  if (!document) return;
  setLanguageIdentifier(writtenLanguage(document->languageIdentifier()));
  // A document without a zero timecode stores an invalid offset, which offsetTime replaces by a
  // default when it is read.
  if (document->timeBase() == KRITTDocument::TimeBase::SMPTE) {
    setCaptionSetOffset(document->zeroTimecode());
  }
}

}  // namespace tramoui
