/*
 * Checks captions against the rules of timed text and of SubRip. For each format, free functions
 * test one caption at a time, and a static member looks for captions that overlap in time. The
 * tables in the init functions tie each rule to a key and to the inputs it reads, and the change
 * handlers name the inputs that an edit touched. Timed text also depends on the language of the
 * set, which decides the line limit, the allowed positions and how overlaps are judged.
 */
#include <algorithm>

#include <tramoui/captions/caption_change.h>
#include <tramoui/captions/caption_set.h>
#include <tramoui/captions/character_set.h>
#include <tramoui/captions/subtitle_validators.h>

namespace tramoui {

using namespace platform;

namespace {

using Code = CaptionErrorCode;
using enum CaptionInput;

namespace itt {

constexpr std::string_view kPositionKey = "ITTCaptionPositionErrorKey";
constexpr std::string_view kTextKey = "ITTCaptionTextErrorsKey";
constexpr std::string_view kOverlapKey = "ITTOverlappingCaptionsErrorsKey";

constexpr CaptionProblem kInvalidCharacters{Code::InvalidCharacters,
                                            "ITTCaptionInvalidCharactersErrorMsg",
                                            "ITTSubtitleInvalidCharactersErrorMsg"};
constexpr CaptionProblem kMoreThanTwoLines{Code::TooManyLines,
                                           "ITTCaptionTextContainsTooManyLines1Msg",
                                           "ITTSubtitleTextContainsTooManyLines1Msg"};
constexpr CaptionProblem kMoreThanFourLines{Code::TooManyLines,
                                            "ITTCaptionTextContainsTooManyLines2Msg",
                                            "ITTSubtitleTextContainsTooManyLines2Msg"};
constexpr CaptionProblem kInvalidRegion{Code::InvalidRegion, "ITTCaptionInvalidPositionMsg",
                                        "ITTSubtitleInvalidPositionMsg"};
constexpr CaptionProblem kOverlap{Code::TimedTextOverlap, "ITTCaptionsOverlapInTimeErrorMsg",
                                  "ITTSubtitlesOverlapInTimeErrorMsg"};
// Shares its code with kOverlap, so only the messages tell the two apart.
constexpr CaptionProblem kOverlapInRegion{Code::TimedTextOverlap,
                                          "ITTCaptionsPlacementAndOverlapInTimeErrorMsg",
                                          "ITTSubtitlesPlacementAndOverlapInTimeErrorMsg"};

// A line break at the end starts no further line.
size_t lineCount(std::string_view text) {
  constexpr std::u32string_view kBreaks = U"\n\r\u0085\u2028\u2029";
  // Folding the pair first makes a Windows line ending count as one break instead of two. The text
  // is split into code points because some of these breaks take several bytes in UTF-8.
  const std::u32string characters = codePoints(replaceAll(text, "\r\n", "\n"));
  const auto isBreak = [&](char32_t character) { return kBreaks.find(character) != kBreaks.npos; };
  // Counts the breaks and adds one for a last line that has none: "a\nb" gives 1 + 1 = 2, "a\n"
  // gives 1 + 0 = 1, and an empty text gives 0. The test for empty must come first, as back()
  // needs a character.
  return std::ranges::count_if(characters, isBreak) +
         (!characters.empty() && !isBreak(characters.back()));
}

// Outside Japanese only the top and bottom regions pass; Japanese captions may use any region, and
// a caption without a region of this kind is not tested.
void testPosition(CaptionTest& test) {
  const ITTRegion region = test.caption.KRITTRegion();
  if (test.caption.KRHasVelnoriTTRegion() && !test.isJapanese && region != ITTRegion::Top &&
      region != ITTRegion::Bottom) {
    test.report(kInvalidRegion);
  }
}

// The character test applies only to captions with a region of this kind, while the line limit
// holds for all. The vertical character set needs both a Japanese test and a vertical region.
void testText(CaptionTest& test) {
  if (test.caption.KRHasVelnoriTTRegion()) {
    test.reportCharacters(kInvalidCharacters,
                          test.isJapanese && test.caption.region().isVertical()
                              ? CharacterSet::iTTDisallowedVerticalCharacterSet()
                              : CharacterSet::iTTDisallowedCharacterSet());
  }
  // Three lines are reported outside Japanese, as 3 > 2, but pass in Japanese, where the fifth
  // line is the first to fail.
  if (lineCount(test.caption.text()) > (test.isJapanese ? 4 : 2)) {
    test.report(test.isJapanese ? kMoreThanFourLines : kMoreThanTwoLines);
  }
}

}  // namespace itt

namespace srt {

constexpr std::string_view kTextKey = "SRTCaptionTextErrorsKey";
constexpr std::string_view kOverlapKey = "SRTOverlappingCaptionsErrorsKey";

constexpr CaptionProblem kInvalidCharacters{Code::InvalidCharacters,
                                            "SRTCaptionInvalidCharactersErrorMsg"};
constexpr CaptionProblem kOverlap{Code::SubRipOverlap, "SRTCaptionsOverlapInTimeErrorMsg"};
constexpr CaptionProblem kStartsBlank{Code::StartsWithBlankLine,
                                      "SRTCaptionStartsWithBlankLineErrorMsg"};
constexpr CaptionProblem kBlankLine{Code::ContainsBlankLine,
                                    "SRTCaptionContainsBlankLinesErrorMsg"};

void testText(CaptionTest& test) {
  const std::string text = test.caption.text();
  test.reportCharacters(kInvalidCharacters, CharacterSet::SRTDisallowedCharacterSet());
  // In SubRip a blank line ends a caption, so one inside the text would cut it short. The two
  // tests are independent: a text that begins with two breaks gets both reports.
  if (text.starts_with('\n')) test.report(kStartsBlank);
  if (text.find("\n\n") != text.npos) test.report(kBlankLine);
}

}  // namespace srt
}  // namespace

const Class& KRITTCaptionValidator::classInfo() {
  static const Class info = describe<Self, KRCaptionValidator>("KRITTCaptionValidator");
  return info;
}

std::shared_ptr<KRITTCaptionValidator> KRITTCaptionValidator::initWithCaptionSet(
    const SetRef& set) {
  // Japanese captions may run vertically, and then other characters are allowed.
  static constexpr CaptionRule captionRules[] = {
      {itt::kPositionKey, {Region, Language}, itt::testPosition},
      {itt::kTextKey, {Text, Region, Language}, itt::testText}};
  // Region and language are inputs besides timing because Japanese overlaps are judged region by
  // region.
  static constexpr SetRule setRules[] = {
      {itt::kOverlapKey, {Timing, Region, Language}, &Self::overlaps}};
  auto validator = construct<Self>(captionRules, setRules);
  validator->setCaptionSet(set);
  return validator;
}

// Without a set the answer is false, and overlaps then takes the path that ignores regions.
bool KRITTCaptionValidator::isJapanese() const {
  const SetRef set = captionSet();
  return set && set->isJapaneseLanguage();
}

void KRITTCaptionValidator::startObservingCaptionSet(KRCaptionSet& set) {
  KRCaptionValidator::startObservingCaptionSet(set);
  observations_.push_back(
      set.observe("languageIdentifier", [this] { inputsDidChange({Language}); }));
}

// Adds text and region to what the base class handles, because the rules here read both.
void KRITTCaptionValidator::captionDidChange(const CaptionChange& change) {
  KRCaptionValidator::captionDidChange(change);
  if (change.aspect == CaptionAspect::Text) inputsDidChange({Text}, &change.caption);
  if (change.aspect == CaptionAspect::Region) inputsDidChange({Region}, &change.caption);
}

// Static so that it fits the rule table. The cast holds because that table is handed only to a
// validator of this class.
Errors KRITTCaptionValidator::overlaps(KRCaptionValidator& validator) {
  auto& self = static_cast<Self&>(validator);
  return self.isJapanese() ? self.overlapErrorsByRegion() : self.overlapErrors(itt::kOverlap);
}

// Reports captions that share both time and region. With A and B at the top and C at the left, the
// top yields one error about A and B, and the left yields none, as C is alone there. A group can
// give several errors, one for each crowded region.
Errors KRITTCaptionValidator::overlapErrorsByRegion() {
  Errors errors;
  for (const BZCaption::List& group : cachedGroups()) {
    if (group.size() < 2) continue;
    for (const ITTRegion region :
         {ITTRegion::Top, ITTRegion::Bottom, ITTRegion::Left, ITTRegion::Right}) {
      // Filtering works on a copy, because the next region needs the whole group again.
      BZCaption::List sharing = group;
      std::erase_if(sharing, [&](const auto& caption) { return caption->KRITTRegion() != region; });
      if (sharing.size() > 1) errors.push_back(groupError(itt::kOverlapInRegion, sharing));
    }
  }
  return errors;
}

const Class& KRSRTCaptionValidator::classInfo() {
  static const Class info = describe<Self, KRCaptionValidator>("KRSRTCaptionValidator");
  return info;
}

std::shared_ptr<KRSRTCaptionValidator> KRSRTCaptionValidator::initWithCaptionSet(
    const SetRef& set) {
  static constexpr CaptionRule captionRules[] = {{srt::kTextKey, {Text}, srt::testText}};
  // Timing is the only input, as this overlap check looks at neither region nor language.
  static constexpr SetRule setRules[] = {{srt::kOverlapKey, {Timing}, &Self::overlaps}};
  auto validator = construct<Self>(captionRules, setRules);
  validator->setCaptionSet(set);
  return validator;
}

void KRSRTCaptionValidator::captionDidChange(const CaptionChange& change) {
  KRCaptionValidator::captionDidChange(change);
  if (change.aspect == CaptionAspect::Text) inputsDidChange({Text}, &change.caption);
}

Errors KRSRTCaptionValidator::overlaps(KRCaptionValidator& validator) {
  return static_cast<Self&>(validator).overlapErrors(srt::kOverlap);
}

}  // namespace tramoui
