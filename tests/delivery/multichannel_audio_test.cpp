/*
 * Feeds label triples and typed text to the MCA label checks and to the content kind formatter, as
 * two tables run row by row. The first table pins down availability, conformance and fit as
 * separate answers. The second covers what the formatter makes of free text and when it refuses.
 */
#include <tramoui/delivery/multichannel_audio.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

TEST(MultichannelAudio, LabelsAreCheckedInThreeSteps) {
  struct Case {
    KRIMFBestPracticeMCA::Label element, content, title;
    bool isAvailable, conforms, fits;
  };
  // The row with an empty title still fits, so the fit looks at element and content alone. In
  // "x-äbcd" four characters follow the prefix but five bytes, and it conforms, while "x-abcde"
  // with five characters doesn't.
  const Case cases[] = {
      {"FCMP", "HI", "A", true, true, true},
      {"FCMP", "DX", "A", true, true, false},
      {"ICMP", "DME", "A", true, true, true},
      {"SING", "x-äbcd", "A", true, true, true},
      {"SING", "x-abcde", "A", true, false, true},
      {"SMPL", "prm", "A", true, false, false},
      {"FULL", "x-a", "A", true, false, false},
      {"FCMP", "PRM", "", false, false, true},
      {"FCMP", std::nullopt, "A", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(formatString("%@ %@", c.element, c.content));
    const auto labels =
        KRIMFBestPracticeMCA::initWithMCAAudioElementKind(c.element, c.content, c.title, "1");
    EXPECT_EQ(labels->areRequiredStringsAvailable(), c.isAvailable);
    EXPECT_EQ(labels->areRequiredStringsConformToBestPractice(), c.conforms);
    EXPECT_EQ(labels->areContentElementKindsConformToBestPracticeLogic(), c.fits);
    EXPECT_EQ(labels->areRequiredStringsConformToBestPracticeLogic(), c.conforms && c.fits);
  }
  EXPECT_FALSE(KRIMFBestPracticeMCA::isLanguageRequiredForAudioContentKind("ME"));
  EXPECT_TRUE(KRIMFBestPracticeMCA::isLanguageRequiredForAudioContentKind(std::nullopt));
}

TEST(MultichannelAudio, TheFormatterCutsToTheCustomForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"commentary", "x-comm"}, {"x-ab", "x-ab"}, {"x-abcdefg", "x-abcd"},
      {"größer", "x-größ"},     {"", "kept"},     {"x-", "kept"}};
  for (const auto& [typed, expected] : cases) {
    std::string value = "kept";
    // On refusal the formatter returns false and leaves the value as it was, which "kept" stands
    // for.
    EXPECT_EQ(KRMCAContentKindFormatter().getObjectValue(value, typed),
              std::string(expected) != "kept");
    EXPECT_EQ(value, expected);
  }
}

}  // namespace
}  // namespace tramoui::test
