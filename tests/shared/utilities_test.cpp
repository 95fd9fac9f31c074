/*
 * Checks the shared helpers for timecodes, locales, version strings, resources and bindings,
 * mostly by running tables of inputs through one function. Several tests change the environment,
 * the string table or the installed host services and do not put them back. The order of steps
 * inside such a test matters, because a lookup made before the change has to see the old state.
 */
#include <algorithm>

#include <tramoui/platform/bundle.h>
#include <tramoui/platform/host_services.h>
#include <tramoui/platform/property_list.h>
#include <tramoui/settings/setting_manager.h>
#include <tramoui/shared/applications.h>
#include <tramoui/shared/integer_number_filter.h>
#include <tramoui/shared/locale_utilities.h>
#include <tramoui/shared/time_code_conversion.h>
#include <tramoui/shared/value_transformers.h>
#include <tramoui/shared/version_string.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

using ustrel::CTimeCode;
using Locales = TramoLocaleUtilities;

TEST(TimeCodeConversion, KeepsPositionAndSignInEveryMode) {
  struct Case {
    CTimeCode::CRate rate;
    bool dropFrame;
    int mode;
    // Taken from the rate unless a case names another, for rates that come back as a different
    // one. It must stay declared after rate, which it copies.
    CTimeCode::CRate back = rate;
  };
  // The rounded NTSC and 60p rates come back as the exact ones, and 1080p as 24p. The last three
  // rates share mode 16, so the mode alone cannot tell them apart, yet each must return unchanged.
  const Case cases[] = {{CTimeCode::k_rate_NTSC, true, 6},
                        {CTimeCode::k_rate_NTSC_rounded, false, 5, CTimeCode::k_rate_NTSC},
                        {CTimeCode::k_rate_1080p, false, 1, CTimeCode::k_rate_24p},
                        {CTimeCode::k_rate_60p_rounded, true, 11, CTimeCode::k_rate_60p},
                        {{30, 1}, false, 7},
                        {{60, 1}, false, 12},
                        {{120, 1}, false, 16},
                        {{25, 2}, false, 16},
                        {{48000, 1}, false, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate.description());
    const auto timecode =
        tramo::ProTimeCode_FromCTimeCode(CTimeCode(c.rate, c.dropFrame, -123'457));
    ASSERT_TRUE(timecode);
    EXPECT_EQ(underlying(timecode->timecodeMode()), c.mode);
    // Of these rates only 48000 reaches the limit of 1000.
    EXPECT_EQ(timecode->useSeconds(), c.rate.toDouble() >= 1000);
    EXPECT_EQ(tramo::ProTimeCodeToCTimeCode(*timecode), CTimeCode(c.back, c.dropFrame, -123'457));
  }
}

TEST(TimeCodeConversion, AnswersNothingWithoutARate) {
  const CapturedLog log;
  for (const double rate : {-1.0, 0.0, HUGE_VAL}) {
    EXPECT_FALSE(tramo::ProTimeCode_FromCTimeCode(CTimeCode(CTimeCode::CRate(rate))));
  }
  EXPECT_EQ(tramo::ProTimeCodeToString(std::nullopt), "");
  EXPECT_FALSE(tramo::ProTimeCodeToCTimeCode(ZQTimecode(TimecodeMode::Invalid)).isValid());
  // The whole log is compared, so the three useless rates and the missing timecode must have been
  // turned down silently; only the invalid mode leaves a line.
  EXPECT_EQ(log.text(), "unsupported value for timecodeMode: 17");
}

TEST(TimeCodeConversion, FormatsFramesOrSeconds) {
  // -7323/2 is -3661.5 seconds: one hour, one minute and 1.5 seconds. The half second is 25 frames
  // at 50 per second, or .500 in the seconds format. Until negative values are allowed, the
  // formatter shows zero.
  const auto timecode = ZQTimecode::initWithTime({-7323, 2}, TimecodeMode::PAL50);
  ZQTimecodeFormatter formatter;
  EXPECT_EQ(formatter.stringForObjectValue(timecode), "00:00:00:00");
  formatter.setAllowsNegativeValues(true);
  EXPECT_EQ(formatter.stringForObjectValue(timecode), "-01:01:01:25");
  formatter.setTimecodeFormat(ZQTimecodeFormatter::Format::Seconds);
  EXPECT_EQ(formatter.stringForObjectValue(timecode), "-01:01:01.500");
}

TEST(LocaleUtilities, EveryIdentifierHasItsOwnPlaceInThePicker) {
  // Languages are grouped with their regional variants inside, so the entries are counted one
  // level down. Two variants under the same label would overwrite each other and lower the sum.
  const auto count = [](const Locales::Languages& languages) {
    size_t entries = 0;
    for (const auto& language : languages) entries += language.second.size();
    return entries;
  };
  EXPECT_EQ(count(Locales::spokenLanguages()), 70);
  EXPECT_EQ(count(Locales::writtenLanguages()), 71);
  EXPECT_TRUE(Locales::spokenLanguages().at("Spanish").contains("Latin America"));
  EXPECT_TRUE(Locales::spokenLanguages().contains("Norwegian"));
  EXPECT_EQ(Locales::localizedLanguageNameForLanguageIdentifier("yue-Hant"),
            "Cantonese (Traditional)");
  EXPECT_EQ(Locales::localizedLanguageNameForLanguageIdentifier("-"), std::nullopt);

  std::vector<Dictionary> english;
  // Inserting at the front reverses the order of the map, so the comparator has to do the sorting
  // itself.
  for (const auto& entry : Locales::spokenLanguages().at("English"))
    english.insert(english.begin(), entry.second);
  const auto compare = Locales::countriesComparator();
  std::ranges::sort(english, [&](const auto& a, const auto& b) { return compare(a, b) < 0; });
  Strings order;
  for (const Dictionary& entry : english)
    order.push_back(entry.at("LanguageIdentifier").description());
  EXPECT_THAT(order, ElementsAre("en", "en-AU", "en-CA", "en-GB", "en-US"));
  EXPECT_EQ(compare(english[0], english[0]), 0);
}

TEST(LocaleUtilities, NamesFollowTheUser) {
  // Has to be asked before the locale changes below, since the country names used as keys follow
  // the language.
  EXPECT_EQ(Locales::countries().at("France"), "FR");
  addStringTable({{"WorldwideLabel", "Weltweit"}});
  setenv("LC_ALL", "de_AT.UTF-8", 1);
  // The encoding is dropped and the underscore becomes a hyphen.
  EXPECT_EQ(Locales::currentLanguageIdentifier(), "de-AT");
  EXPECT_EQ(Locales::displayNameForCountryCode("FR"), "Frankreich");
  EXPECT_EQ(Locales::displayNameForCountryCode("WW"), "Weltweit");
}

TEST(LocaleUtilities, EquivalenceNeedsTheSameLanguageAndRegion) {
  EXPECT_TRUE(Locales::isLocaleIDEquivalent("en-US", "en_us"));
  // A script on one side only does not matter, whereas a region on one side only does, as the next
  // line shows.
  EXPECT_TRUE(Locales::isLocaleIDEquivalent("cmn-Hant", "cmn"));
  EXPECT_FALSE(Locales::isLocaleIDEquivalent("en-US", "en"));
  EXPECT_FALSE(Locales::isLocaleIDEquivalent("fr-CA", "en-CA"));
  EXPECT_FALSE(Locales::isLocaleIDEquivalent("no", "nb"));
  // Two missing identifiers are not equivalent, so nothing is ever matched by having no locale.
  EXPECT_FALSE(Locales::isLocaleIDEquivalent(std::nullopt, std::nullopt));
}

TEST(VersionStrings, TheNewerOneComesFirst) {
  // -1 means that the first version is newer. Parts are compared as numbers, so 3.10 beats 3.9,
  // and missing parts count as zero. The fifth part of "3.1.0.0.5" is ignored, as are the space
  // and the letter in " 3b.1", and numbers that are too large stop at 2147483647.
  const std::tuple<const char*, const char*, int> cases[] = {{"3.1.4", "3.1", -1},
                                                             {"3.9", "4.0", 1},
                                                             {"3.1.0.0.5", " 3b.1", 0},
                                                             {"", "0", 0},
                                                             {"99999999999", "2147483647", 0},
                                                             {"3.10", "3.9", -1}};
  for (const auto& [a, b, order] : cases) {
    EXPECT_EQ(KRVersionString::initWithString(a)->compare(*KRVersionString::initWithString(b)),
              order)
        << a;
  }
}

TEST(VersionStrings, ARunningCopyWinsOverTheInstalledOne) {
  struct Applications : Workspace {
    std::vector<RunningApplication> runningApplications() override {
      return {{"a", scratch("2.0")}};
    }
    // Any identifier counts as installed, so "b", which is not running, gets version 1.0.
    std::optional<std::string> pathOfInstalledApplication(const std::string&) override {
      return scratch("1.0");
    }
  };
  for (const char* version : {"1.0", "2.0"}) {
    writePropertyList(scratchFolder(version) + "/Info.plist",
                      Dictionary{{kBundleShortVersionKey, version}});
  }
  // Before the workspace is installed there is nobody to ask, and the answer is empty.
  EXPECT_EQ(KRShortVersionStringForApplicationWithBundleIdentifer("a"), std::nullopt);
  HostServices::shared().install<Workspace>(std::make_shared<Applications>());
  EXPECT_EQ(KRShortVersionStringForApplicationWithBundleIdentifer("a"), "2.0");
  EXPECT_EQ(KRShortVersionStringForApplicationWithBundleIdentifer("b"), "1.0");
}

// Each test has a process of its own, in which the resources have not been looked for yet.
TEST(Resources, AreFoundWhereTheLibraryWasBuilt) {
  EXPECT_TRUE(TramoUIHasResources());
  EXPECT_FALSE(SettingManager::defaultManager()->factorySettings()->allSettings().empty());
}

TEST(Resources, MissingOnesAreAnErrorThatIsLoggedOnce) {
  const std::string folder = scratchFolder("no resources");
  // Must come before the first use of a resource, as the outcome of the search is kept.
  setenv("TRAMO_RESOURCES", folder.c_str(), 1);
  const CapturedLog log;
  EXPECT_EQ(platform::localizedString("Untitled"), "Untitled");
  EXPECT_TRUE(SettingManager::defaultManager()->factorySettings()->allSettings().empty());
  Error error;
  EXPECT_FALSE(TramoUIHasResources(&error));
  EXPECT_THAT(error.localizedDescription(), HasSubstr("“" + folder + "”"));
  EXPECT_EQ(error[kFilePathKey], folder);
  // Three lookups have failed by now, but the log holds a single line with the same text as the
  // error.
  ASSERT_THAT(log.lines(), ElementsAre(error.localizedDescription()));
}

TEST(Bindings, TransformersGoByTheWholePartOfANumber) {
  const auto isOne = ValueTransformer::valueTransformerForName("NSIsOne");
  const auto isNotOne = ValueTransformer::valueTransformerForName("NSIsNotOne");
  // 1.7 counts as 1 and 0.9 as 0. 4294967297 is 2^32 + 1 and would turn into 1 if it were cut to
  // 32 bits.
  const std::pair<Value, bool> cases[] = {
      {1.7, true}, {true, true}, {0.9, false}, {4294967297, false}};
  for (const auto& [number, expected] : cases) {
    EXPECT_EQ(isOne->transformedValue(number), expected);
    EXPECT_EQ(isNotOne->transformedValue(number), !expected);
  }
  // Text is not converted: the answer is null, neither true nor false.
  EXPECT_TRUE(isNotOne->transformedValue("1").isNull());
}

TEST(Bindings, TheIntegerFilterLooksOnlyAtWhatWasInserted) {
  const IntegerNumberFilter filter;
  // Ranges count UTF-16 units, so the emoji takes two. The "a" at 2 was replaced by the units from
  // 2 to 4, "1" and an Arabic-Indic three, which are both digits; the old "x" after them is not
  // looked at.
  EXPECT_TRUE(filter.isPartialStringValid("🎬1٣x", {4, 0}, "🎬ax", {2, 1}));
  EXPECT_FALSE(filter.isPartialStringValid("12-", {3, 0}, "1", {1, 0}));
  // Deleting inserts nothing, so it is allowed even though a letter is left over.
  EXPECT_TRUE(filter.isPartialStringValid("x", {1, 0}, "x1", {2, 0}));
}

}  // namespace
}  // namespace tramoui::test
