/*
 * Checks that SCC, iTT and SubRip files are read as expected, are refused with a line number when
 * damaged, and come back unchanged or with a warning after writing. The tests build file contents
 * as strings, import them and compare one outline line per caption. What goes through `outlineOf`
 * also makes a round trip, so those cases cover writing too. `throughFile` writes with given
 * settings, and `named` turns the writer's warnings into positions in the list that was written.
 */
#include <tramoui/captions/caption_readers.h>
#include <tramoui/captions/caption_writers.h>
#include <tramoui/captions/itt_document.h>
#include <tramoui/engine/tramo/caption_set.h>
#include <tramoui/platform/path.h>

#include "captions/captions.h"
#include "captions/round_trip.h"
#include "support/media.h"

namespace tramoui::test {
namespace {

using brisal::FontStyle;
using ::testing::IsSupersetOf;

constexpr Color kRed{1, 0, 0};

std::string scc(const std::string& lines) {
  return "Scenarist_SCC V1.0\n\n" + lines + "\n";
}

std::string timedText(const std::string& attributes, const std::string& body,
                      const std::string& head = "") {
  return "<tt " + attributes + ">\n<head>" + head + "</head>\n<body>" + body + "</body></tt>";
}

// Frames and cell for closed captions; seconds and region for the others.
Strings outline(const BZCaption::List& captions) {
  Strings lines;
  for (const auto& caption : captions) {
    const TimeRange range = caption->timeRange();
    // The row comes before the column, so "15,1" is row 15, column 1. A subtitle without a region
    // leaves two spaces before its text.
    lines.push_back(caption->KRHasCellXY()
                        ? formatString("%d-%d %d,%d %@", range.start.countOf(kNTSCFrame),
                                       range.end().countOf(kNTSCFrame), caption->cellY(),
                                       caption->cellX(), caption->text())
                        : formatString("%.10g-%.10g %@ %@", range.start.seconds(),
                                       range.end().seconds(), caption->regionString(),
                                       caption->text()));
  }
  return lines;
}

// Every file that imports must survive writing too.
Strings outlineOf(std::string_view name, std::string_view content) {
  const auto set = imported(name, content);
  if (set) expectRoundTrip(set->captions());
  // A file that does not import gives a line of its own, so that a comparison fails with a
  // readable difference instead of using a null set.
  return set ? outline(set->captions()) : Strings{"refused"};
}

// Writes the captions and reads them back with a new reader, so the result rests on the file
// alone. `warnings`, when given, is overwritten with what the writer reported, so one list can
// serve several calls.
BZCaption::List throughFile(const BZCaption::List& captions, CaptionSetFormat format,
                            MediaTime frame = kNTSCFrame, bool drops = false,
                            Errors* warnings = nullptr) {
  const URL url = URL::fileURL(scratch(format == kSCC ? "out.scc" : "out.itt"));
  const auto writer = KRCaptionFileWriter::initWithURL(url, format);
  writer->writeCaptions(captions, "en", frame, drops);
  if (warnings) *warnings = writer->warnings();
  return KRCaptionFileReader::initWithURL(url)->captionsWithError().value();
}

// The positions in `captions` of those that the warnings name.
std::vector<size_t> named(const Errors& warnings, const BZCaption::List& captions) {
  std::vector<size_t> indexes;
  for (const Error& warning : warnings) {
    EXPECT_EQ(warning.code(), 1060);
    EXPECT_TRUE(IsTramoUIMayFailError(warning));
    for (const auto& caption : captionsAtFault(warning)) {
      // Captions are found by identity, so `captions` must be the list that was written, not one
      // read back. A caption from elsewhere gives the list's size, which is no valid position and
      // fails the comparison.
      indexes.push_back(std::ranges::find(captions, caption) - captions.begin());
    }
  }
  return indexes;
}

void expectSame(const BZCaption::List& read, const BZCaption::List& written) {
  // Equal outlines have equal lengths, so the loop below can index both lists. The assertion
  // leaves the function when they differ.
  ASSERT_EQ(outline(read), outline(written));
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_TRUE(read[i]->content() == written[i]->content()) << written[i]->text();
  }
}

// Takes the unit that `outline` prints for closed captions: `frames(100, 160)` comes out as
// "100-160".
TimeRange frames(int64_t start, int64_t end) {
  return TimeRange::between(kNTSCFrame * start, kNTSCFrame * end);
}

TEST(CaptionFormats, SCCCountsOneFramePerWordUnderEitherLabel) {
  const std::string words = "9420 9420 9470 9470 c8e9 942f 942f\n\n";
  // The label is 3600 × 30 = 108000 frames. The first `942f` is the sixth word, five frames later,
  // so the caption starts on 108005; it ends on the second label, 108060.
  EXPECT_THAT(outlineOf("a.scc", scc("01:00:00:00\t" + words + "01:00:02:00   942c 942c")),
              ElementsAre("108005-108060 15,1 Hi"));
  // Semicolons mark drop-frame labels, which skip two numbers a minute except in each tenth
  // minute: 54 × 2 = 108 in an hour. The label is thus frame 107892, and the caption starts five
  // later.
  const std::string dropping = scc("01:00:00;00\t" + words + "01:00:02;00\t942c");
  EXPECT_THAT(outlineOf("b.scc", dropping), ElementsAre("107897-107952 15,1 Hi"));

  const auto modeOf = [&](const char* name) {
    return imported(name, dropping)->offsetTimecode()->timecodeMode();
  };
  EXPECT_EQ(modeOf("c.SCC"), TimecodeMode::NTSCDropFrame);
  // The content is the same drop-frame text, but with this spelling of the extension the set
  // answers the plain mode.
  EXPECT_EQ(modeOf("d.Scc"), TimecodeMode::NTSC);
}

TEST(CaptionFormats, SCCDecodesWhatATelevisionShows) {
  // Counting from 0, word n falls on frame n. In the first row `942f` is word 11, so the caption
  // starts on 11; in the roll-up row the second `94ad` is word 5, where "A" ends.
  const std::pair<const char*, Strings> cases[] = {
      // An indent and a tab offset; a backspace; two notes, each doubled; an extended character.
      {"9420 94d2 97a2 c1c2 94a1 9137 9137 9137 9137 4580 92a1 942f", {"11-60 14,7 A♪♪É"}},
      // A mid-row code takes a cell, and the second channel is passed over.
      {"9420 9470 c180 91ae c280 1c20 58d9 942f", {"7-60 15,1 A B"}},
      // Text appears as it is painted, and painting over it starts another caption.
      {"9429 9470 c1c2 9470 4380 94a4", {"2-4 15,1 AB", "4-60 15,1 C"}},
      // Two rows of roll-up: the third line pushes out the first.
      {"9425 9470 c180 94ad c280 94ad 4380", {"2-5 15,1 A", "4-60 15,1 B", "6-60 15,1 C"}},
  };
  for (const auto& [words, expected] : cases) {
    // The added last line is labelled two seconds, frame 60, which is where the captions still
    // showing end.
    EXPECT_EQ(outlineOf("a.scc", scc("00:00:00:00\t" + std::string(words) + "\n00:00:02:00\t942c")),
              expected);
  }
}

// In the first file the words of the first line take frames 30 to 32. The next line is labelled 30
// too, so its word moves to 33 and the caption shows for a single frame.
TEST(CaptionFormats, SCCWordsThatAreDueTogetherFollowOneAnother) {
  // Equal and overlapping labels: each word goes one frame after the one before.
  EXPECT_THAT(outlineOf("a.scc", scc("00:00:01;00\t9420 c1c2 942f\n\n00:00:01;00\t942c")),
              ElementsAre("32-33 15,1 AB"));
  // The words take frames 30 to 39 without a gap: the first `942f` falls on 33, the first `942c`
  // on 35 instead of 32, the last `942f` on 39. Nothing clears "CD", which ends 120 frames after
  // its start, on 159.
  EXPECT_THAT(outlineOf("b.scc", scc("00:00:01:00\t9420 9420 c1c2 942f 942f\n\n"
                                     "00:00:01:02\t942c 942c\n\n00:00:01:02\t9420 c3c4 942f")),
              ElementsAre("33-35 15,1 AB", "39-159 15,3 CD"));
}

TEST(CaptionFormats, TimedTextReadsEveryKindOfTime) {
  const char* ntsc = R"(ttp:frameRate="30" ttp:frameRateMultiplier="1000 1001" )";
  const std::string smpte = std::string(ntsc) + R"(ttp:timeBase="smpte" )";
  // The same label gives three times. Without the SMPTE time base, the hour is 3600 real seconds
  // and just the 15 counts frames; with it, the whole label counts frames, 3600 × 30 + 15 =
  // 108015; dropping takes off 108 more, leaving 107907. The tick rate has another prefix than the
  // rest and is still read: 250 / 1000 is a quarter of a second.
  const std::tuple<std::string, const char*, MediaTime> cases[] = {
      {"", "00:01:02.5", {125, 2}},
      {"", "1500ms", {3, 2}},
      {R"(x:tickRate="1000")", "250t", {1, 4}},
      {ntsc, "30f", {1001, 1000}},
      {ntsc, "01:00:00:15", MediaTime(3600, 1) + kNTSCFrame * 15},
      {smpte, "01:00:00:15", kNTSCFrame * 108015},
      {smpte + R"(ttp:dropMode="dropNTSC")", "01:00:00:15", kNTSCFrame * 107907},
  };
  for (const auto& [attributes, time, expected] : cases) {
    const auto set = imported(
        "a.itt", timedText(attributes, formatString(R"(<p begin="%@" dur="1s">x</p>)", time)));
    ASSERT_TRUE(set) << time;
    // Times are compared as exact fractions, so 62.5 s must be 125/2 with no rounding on the way.
    EXPECT_EQ(set->captions().at(0)->timeRange(), (TimeRange{expected, {1, 1}})) << time;
    expectRoundTrip(set->captions());
  }
}

TEST(CaptionFormats, TimedTextNestsTimesStylesAndRegions) {
  // The styles `red` and `loop` refer to each other, so following references has to end and still
  // collect both color and italics. The regions do not say where they are: `high` comes out as top
  // with its origin and extent, `side` as right with its vertical writing mode.
  const auto set = imported("a.itt", timedText(R"(xml:lang="de-XX")", R"(
    <div begin="10s" end="20s" style="loop" region="high">
      <p begin="5s" end="99s">  one <br/>
        <span s:fontStyle="normal">two</span></p>
      <p region="side" end="4s">a<span begin="2s"> b</span></p>
    </div>
    <div timeContainer="seq"><p dur="1s">x</p><p dur="1s"><span s:ruby="container">
      <span s:ruby="base">東</span> <span s:ruby="text">ひがし</span></span></p></div>)",
                                               R"(
    <styling><style xml:id="red" style="loop" s:color="red"/>
      <style xml:id="loop" style="red" s:fontStyle="italic"/></styling>
    <layout><region xml:id="high" s:origin="0% 5%" s:extent="100% 20%"/>
      <region xml:id="side" s:writingMode="tbrl"/></layout>)"));
  const auto captions = set->captions();
  // Captions come sorted by time, not in file order. The first paragraph starts at 10 + 5 = 15 s,
  // and its end is cut to the 20 s of its parent. The second spans 10 to 14 s and is split at 12,
  // where its span joins in. In the sequential block the second paragraph starts when the first
  // ends.
  ASSERT_THAT(outline(captions), ElementsAre("0-1 bottom x", "1-2 bottom 東", "10-12 right a",
                                             "12-14 right a b", "15-20 top one\ntwo"));
  EXPECT_TRUE(captions[1]->KRHasRubyText());
  TextRange run;
  EXPECT_EQ(captions[4]->fontStyleAtIndex(1, &run), FontStyle::Italic);
  // The run covers "one" and the line break, four characters, and stops where the inner span sets
  // the style back to normal.
  EXPECT_EQ(run, (TextRange{0, 4}));
  EXPECT_EQ(captions[4]->KRTextColor(), kRed);
  // The region `XX` is not kept, but the language before it is.
  EXPECT_EQ(set->languageIdentifier(), "de");
  EXPECT_EQ(set->purpose(), KRCaptionSetPurpose::Translation);
  // At 25 frames a second whole seconds fall exactly on frames. With the default NTSC frame they
  // would not, and the times would come back changed.
  expectSame(throughFile(captions, kITT, {1, 25}), captions);
  expectRoundTrip(captions);
}

TEST(CaptionFormats, SubRipToleratesLooseFilesInAnyEncoding) {
  // The cues are out of order and badly numbered, and the first has coordinates after its times.
  // "42" is a caption's text although it looks like a cue number, the bare `<` is no tag, and the
  // blank line between "c" and "d" belongs to the text because no times follow it.
  const std::string file =
      "\n7\n00:00:05,000 --> 00:00:06,500 X1:1\n<i>a <font color=\"#ff0000\">b</font></i>\n1 < "
      "2\n\n\n"
      "00:00:01.000-->00:00:02.000\n{\\an8}42\n\n3\n00:00:07,000 --> 00:00:08,000\nc\n\nd";
  std::string utf16 = "\xFF\xFE";
  // A zero after each byte makes little-endian UTF-16, which holds because the text is pure ASCII.
  for (const char c : replaceAll(file, "\n", "\r\n")) utf16 += {c, '\0'};
  for (const std::string& content : {file, "\xEF\xBB\xBF" + file, utf16}) {
    EXPECT_THAT(outlineOf("a.srt", content),
                ElementsAre("1-2  42", "5-6.5  a b\n1 < 2", "7-8  c\n\nd"));
  }
  // Sorting has moved the cue at 5 s to position 1.
  const auto styled = imported("a.srt", file)->captions()[1];
  EXPECT_EQ(styled->copyTextColorAtIndex(2), kRed);
  EXPECT_EQ(styled->fontStyleAtIndex(2), FontStyle::Italic);
  // Index 4 is the "1" after the line break, beyond the closing tags, so it has no style of its
  // own.
  EXPECT_EQ(styled->fontStyleAtIndex(4), FontStyle::Unknown);
}

TEST(CaptionFormats, DamagedFilesAreRefusedWithTheirLineAndEmptyOnesAreNot) {
  const std::string cue = "1\n00:00:01,000 --> 00:00:02,000\nx\n\n";
  const std::string timesAlone =
      "1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\n";
  // The file, and what the error that the host shows must say of it.
  const std::tuple<const char*, std::string, const char*, const char*> cases[] = {
      {"a.scc", "", "line 1", "header"},
      {"b.scc", scc("00:00:01:00\t9420 94"), "line 3", "four hexadecimal digits, found “94”"},
      {"c.scc", scc("00:00:01:30\t9420"), "line 3", "frame number is below 30"},
      {"d.scc", scc("00:00:05:00\t9420 c1c2 942f\n\n00:00:03:00\t942c"), "line 5",
       "no earlier than 00:00:05:00"},
      {"e.scc", "WEBVTT\n\n00:00:01:00\t9420", "line 1", "header"},
      {"f.scc", scc("1:00\t9420"), "line 3", "time code"},
      // The words that are due together follow one another, so nothing is shown.
      {"g.scc", scc("00:00:01;00\t9420 c1c2\n\n00:00:02;00\t942c"), "line 3", "no caption shows"},
      {"a.itt", "<tt>\n<body>\n</tt>", "line 3", "damaged"},
      {"b.itt", timedText("", R"(<p begin="soon">x</p>)"), "line 3", "does not read"},
      {"c.itt", "<html/>", "line 1", "root element"},
      {"d.itt", timedText("", "<div>\n<p begin='5s' end='2s'>x</p></div>"), "line 4",
       "ends before it starts"},
      {"e.itt", timedText("", "\n<p begin='5s' end='5s'>x</p>"), "line 4", "shows for some time"},
      {"f.itt",
       "<!DOCTYPE tt [\n<!ENTITY h \"Hello\">\n]>\n" +
           timedText("", "<p begin='1s' end='2s'>&h;</p>"),
       "line 2", "entity “h”"},
      {"g.itt", timedText("", "\n<p begin='1s' end='2s'>&nbsp;x</p>"), "line 4", "“&nbsp;”"},
      {"a.srt", "words", "line 1", "times such as"},
      {"b.srt", cue + "2\n00:00:03,000 -> 00:00:04,000\ny", "line 6", "found “00:00:03,000 ->"},
      {"c.srt", cue + "2\n00:00:03,000 --> 00:00:01,000\ny", "line 6", "no earlier than the start"},
      {"d.srt", timesAlone, "line 3", "text of a caption"},
  };
  for (const auto& [name, content, line, what] : cases) {
    SCOPED_TRACE(name);
    // Made anew for each case, so the check of the log cannot be met by the message of an earlier
    // file.
    const CapturedLog log;
    Error error;
    EXPECT_FALSE(KRCaptionSet::initWithURL(URL::fileURL(scratchFile(name, content)), &error));
    EXPECT_EQ(error.code(), 1058);
    EXPECT_THAT(error.localizedDescription(), HasSubstr(name));
    EXPECT_THAT(error.localizedDescription(), HasSubstr(line));
    EXPECT_THAT(error.localizedDescription(), HasSubstr(what));
    EXPECT_THAT(log.text(), HasSubstr(line));

    // A reader of the same file refuses it in the same words.
    Error readerError;
    // `scratchFile` has written the file above; here `scratch` just gives its path again.
    EXPECT_FALSE(KRCaptionFileReader::initWithURL(URL::fileURL(scratch(name)))
                     ->captionsWithError(&readerError));
    EXPECT_EQ(readerError.localizedDescription(), error.localizedDescription());
  }
  // A well-formed file without captions gives an empty list. An SCC file needs its header for
  // that, since `a.scc` above is refused, while SubRip has no header and may hold nothing at all.
  EXPECT_THAT(outlineOf("e.scc", scc("")), IsEmpty());
  EXPECT_THAT(outlineOf("e.itt", timedText("", "")), IsEmpty());
  EXPECT_THAT(outlineOf("e.srt", ""), IsEmpty());
  // The predefined entity and the numeric reference are read, unlike the entities refused above.
  // The result `&h;` is plain text and is not looked up again.
  EXPECT_THAT(outlineOf("a.itt", timedText("", "<p begin='1s' end='2s'>&amp;h; &#233;</p>")),
              ElementsAre("1-2 bottom &h; é"));
  const CapturedLog log;
  Error error;
  // No case wrote this file, so the error must come from opening it and carry the system's reason.
  EXPECT_FALSE(KRCaptionSet::initWithURL(URL::fileURL(scratch("missing.scc")), &error));
  EXPECT_THAT(error.localizedDescription(), HasSubstr("missing.scc"));
  EXPECT_THAT(error.localizedDescription(), HasSubstr("No such file"));
}

TEST(CaptionFormats, TextWithValidMultibyteSequencesIsUTF8AndNamesTheLinesItReplaces) {
  const std::string srt =
      "1\n00:00:01,000 --> 00:00:02,000\ncafé naïve\n\n"
      "2\n00:00:03,000 --> 00:00:04,000\nstray \xff byte\n";
  // Without a byte-order mark, and with half of a surrogate pair before "byte".
  std::string utf16;
  // Accents go first, since adding a zero to each byte gives UTF-16 for one-byte characters only.
  // The stray byte is kept as a mark for the next step.
  for (const char c : replaceAll(replaceAll(srt, "é", "e"), "ï", "i")) utf16 += {c, '\0'};
  // Both strings hold a zero byte, hence the explicit lengths. The bytes 00 D8 are U+D800 in
  // little-endian order, the first half of a pair that has no second.
  utf16.replace(utf16.find(std::string("\xff\0", 2)), 2, "\x00\xD8", 2);
  struct Case {
    const char* name;
    std::string content;
    // Empty when the file must be refused.
    Strings texts;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a.srt", srt, {"café naïve", "stray � byte"}, {"line 7"}},
      {"b.srt",
       "\xEF\xBB\xBF" + replaceAll(srt, "\n", "\r\n"),
       {"café naïve", "stray � byte"},
       {"line 7"}},
      {"c.srt", "1\n00:00:01,000 --> 00:00:02,000\ncaf\xe9 \x80\n", {"café €"}, {}},
      {"d.srt", utf16, {"cafe naive", "stray � byte"}, {"line 7"}},
      {"a.itt",
       timedText("",
                 "<p begin='1s' end='2s'>caf\xc3\xa9</p>\n<p begin='3s' end='4s'>\xe9t\xe9</p>"),
       {"café", "�t�"},
       {"line 4"}},
      {"a.scc", scc("00:00:01:00\t9420 c1c2 942f \xff\n\n00:00:02:00\t942c"), {}, {}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Errors warnings;
    const URL url = URL::fileURL(scratchFile(each.name, each.content));
    const auto set = KRCaptionSet::initWithURL(url, nullptr, &warnings);
    if (each.texts.empty()) {
      EXPECT_FALSE(set);
      continue;
    }
    ASSERT_TRUE(set);
    EXPECT_EQ(texts(set->captions()), each.texts);
    // Stops here on a difference, as the loop indexes `lines` by the position of the warning.
    ASSERT_EQ(warnings.size(), each.lines.size());
    for (size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_EQ(warnings[i].code(), 1058);
      EXPECT_TRUE(IsTramoUIMayFailError(warnings[i]));
      EXPECT_THAT(warnings[i].localizedDescription(), HasSubstr(each.lines[i]));
      EXPECT_EQ(objectAtFault(warnings[i]), set);
    }
    Errors readerWarnings;
    EXPECT_TRUE(KRCaptionFileReader::initWithURL(url)->captionsWithError(nullptr, &readerWarnings));
    EXPECT_EQ(readerWarnings.size(), warnings.size());
  }
}

TEST(CaptionFormats, TheHeaderOfTimedTextGivesTheTimecodeMode) {
  const auto header = [](const std::string& content) {
    return KRITTDocument::initWithContentsOfURL(URL::fileURL(scratchFile("a.itt", content)));
  };
  // Reading stops with the root's start tag, so the unfinished element after it does no harm, and
  // a `>` in quotes or a tag in a comment does not mislead it. A multiplier of one number is
  // ignored, which leaves 25. The prefixed root gives the default of 30 instead of its 25. A zero
  // divisor and a rate too large for 32 bits make the mode invalid.
  const std::pair<const char*, TimecodeMode> cases[] = {
      {R"(<!-- <x> --><tt ttp:frameRateMultiplier="1000 1001" ttp:dropMode="dropPAL"><broken)",
       TimecodeMode::NTSCDropFrame},
      {R"(<tt ttp:frameRate="25" a=">" ttp:frameRateMultiplier="2"/>)", TimecodeMode::PAL25},
      {R"(<tt:tt ttp:frameRate="25"/>)", TimecodeMode::Video30},
      {R"(<tt ttp:frameRateMultiplier="1 0"/>)", TimecodeMode::Invalid},
      {R"(<tt ttp:frameRate="99999999999"/>)", TimecodeMode::Invalid},
  };
  for (const auto& [content, mode] : cases) EXPECT_EQ(header(content)->timecodeMode(), mode);
  // The start tag itself is cut off, so there is no document at all.
  EXPECT_FALSE(header("<tt a="));
  const auto loose =
      header(R"(<tt ttp:timeBase="SMPTE" ttp:frameRateMultiplier="1000" xml:lang="en"/>)");
  // The value is matched with its case, so "SMPTE" leaves the default time base.
  EXPECT_EQ(loose->timeBase(), KRITTDocument::TimeBase::Media);
  EXPECT_EQ(loose->frameRateMultiplierNumerator(), 1);
  EXPECT_EQ(loose->frameRateMultiplierDenominator(), 1);
  EXPECT_EQ(loose->languageIdentifier(), "en");
  EXPECT_FALSE(header(R"(<tt:tt xml:lang="en"/>)")->languageIdentifier());

  const auto custom = imported("b.itt", timedText(R"(ttp:timeBase="smpte" ttp:frameRate="48")",
                                                  R"(<p begin="00:00:01:47" dur="1s">x</p>)"));
  // Frame 47 exists only because the rate is 48. The label must come back from the set's own rate,
  // not from a standard one.
  EXPECT_EQ(custom->captions()[0]->KRStartTimecodeString(), "00:00:01:47");
}

TEST(CaptionFormats, AnImportedSetTakesTheLanguageAndTimecodeThatItsFileImplies) {
  using enum TimecodeMode;
  using enum tramo::CaptionSetPurpose;
  const std::string dropFrame = scc("00:00:01;00\t9420 9420 c1c2 942f 942f");
  const auto inLanguage = [](const char* language, const char* attributes = "") {
    return timedText(formatString(R"(xml:lang="%@" %@)", language, attributes),
                     R"(<p begin="00:00:01:00" dur="1s">x</p>)");
  };
  struct Case {
    const char* name;
    std::string content;
    std::optional<std::string> language;
    /// Absent where the set is left to derive one when asked.
    std::optional<TimecodeMode> importedMode;
    std::optional<TimecodeMode> mode;
    KRCaptionSetPurpose purpose;
  };
  // A known language with an unknown region keeps the language, as "de-LU" gives "de", and an
  // unknown language gives none. Without the SMPTE time base iTT stores no mode, yet the set
  // answers drop-frame when asked; SubRip has none either way.
  const Case cases[] = {
      {"a.scc", dropFrame, {}, NTSCDropFrame, NTSCDropFrame, HearingImpaired},
      {"a.SCC", dropFrame, {}, NTSCDropFrame, NTSCDropFrame, HearingImpaired},
      // Only the two usual spellings are looked into.
      {"a.Scc", dropFrame, {}, NTSC, NTSC, HearingImpaired},
      {"b.scc", scc("00:00:01:00\t9420 9420 c1c2 942f 942f"), {}, NTSC, NTSC, HearingImpaired},
      {"a.itt", inLanguage("fr-CA"), "fr-CA", {}, NTSCDropFrame, Translation},
      {"b.itt", inLanguage("de-LU"), "de", {}, NTSCDropFrame, Translation},
      {"c.itt", inLanguage("xx-YY"), {}, {}, NTSCDropFrame, Translation},
      {"d.itt", inLanguage("en", R"(ttp:timeBase="smpte" ttp:frameRate="25")"), "en", PAL25, PAL25,
       Translation},
      {"a.srt", "1\n00:00:01,000 --> 00:00:02,000\nx\n", {}, {}, {}, Translation},
  };
  const auto modeOf = [](const std::optional<ZQTimecode>& timecode) {
    return timecode ? std::optional(timecode->timecodeMode()) : std::nullopt;
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const auto set = imported(each.name, each.content);
    ASSERT_TRUE(set);
    expectRoundTrip(set->captions());
    EXPECT_EQ(set->languageIdentifier(), each.language);
    EXPECT_EQ(set->purpose(), each.purpose);
    // Reads the stored offset directly, because `offsetTimecode` may derive a mode and would hide
    // that the import stored none.
    const ustrel::CTimeCode stored = set->captionSetRef()->offset;
    EXPECT_EQ(stored.isValid() ? modeOf(tramo::ProTimeCode_FromCTimeCode(stored)) : std::nullopt,
              each.importedMode);
    EXPECT_EQ(modeOf(set->offsetTimecode()), each.mode);
  }
}

TEST(CaptionFormats, ClosedCaptionsComeBackAsTheyWereWritten) {
  // Listed in order of start, and by row where starts are equal, since reading gives them back so
  // and `expectSame` compares by position. The three styles are mixed on purpose, with paint-on
  // captions that overlap and one that replaces another in row 3.
  BZCaption::List captions = {
      closedCaption("¿Señor Müller? ♪♪ {Ã}", frames(100, 160), 14, 7),
      closedCaption("one two three", frames(100, 160), 15, 1),
      closedCaption("red", frames(160, 200), 1, 10),
      closedCaption("ground", frames(230, 260), 11, 3),
      closedCaption("painted first", frames(300, 400), 3, 5, SCCStyle::PaintOn),
      closedCaption("below", frames(330, 450), 4, 5, SCCStyle::PaintOn),
      closedCaption("over", frames(400, 430), 3, 5, SCCStyle::PaintOn),
      closedCaption("first", frames(2000, 2056), 15, 1, SCCStyle::RollUp),
      closedCaption("second", frames(2030, 2100), 15, 1, SCCStyle::RollUp),
      closedCaption("third", frames(2060, 2100), 15, 1, SCCStyle::RollUp),
  };
  captions[1]->setFontStyle(FontStyle::Italic, {4, 3});
  captions[2]->setKRTextColor(kRed);
  captions[2]->KRSetFontStyle(FontStyle::Italic);
  captions[3]->setKRBackgroundColor(kRed);
  captions[3]->KRSetDecoration(brisal::kUnderline);

  // The labels differ between the two modes, but they must count to the same frames.
  for (const bool drops : {true, false}) {
    expectSame(throughFile(captions, kSCC, kNTSCFrame, drops), captions);
  }
  const Data movie = KRCaptionDataWriter::initWithFormat(kSCC)->dataWithCaptions(captions, "de",
                                                                                 kNTSCFrame, false);
  expectSame(KRCaptionDataReader::initWithData(movie, kSCC)->captionsWithError().value(), captions);
  // The same bytes are read from memory and from a file, so both readers must find the captions
  // inside the movie.
  const std::string moviePath = scratchFile("out.mov", asBytes(movie));
  expectSame(KRCaptionFileReader::initWithURL(URL::fileURL(moviePath))->captionsWithError().value(),
             captions);

  // The language given as "de" is stored in the movie as a three-letter code. This needs the
  // ffprobe and ffmpeg tools on the machine.
  EXPECT_EQ(run("ffprobe -v error -of csv=p=0 -show_entries "
                "stream=codec_tag_string:stream_tags=language " +
                shellQuoted(moviePath)),
            "c608,ger\n");
  // Another decoder reads both outputs, which would reveal a mistake that the writer and the
  // reader here have in common.
  for (const std::string& path : {scratch("out.scc"), moviePath}) {
    const std::string shown = run("ffmpeg -v error -i " + shellQuoted(path) + " -f srt -");
    for (const char* text : {"¿Señor Müller? ♪", "<i> two</i>", "below", "second"}) {
      EXPECT_THAT(shown, HasSubstr(text)) << path;
    }
  }
}

TEST(CaptionFormats, WritersAndReadersRefuseWhatTheyCannotDo) {
  Error error;
  // SubRip is read but not written, so there is no writer for it.
  EXPECT_FALSE(KRCaptionFileWriter::initWithURL(URL::fileURL(scratch("a.srt")), kSRT));
  // The folder does not exist, and this already shows when the writer is made, not when it writes.
  EXPECT_FALSE(KRCaptionFileWriter::initWithURL(URL::fileURL(scratch("no/a.scc")), kSCC, &error));
  EXPECT_EQ(error.code(), ENOENT);
  EXPECT_FALSE(KRCaptionDataWriter::initWithFormat(kITT));
  EXPECT_FALSE(KRCaptionDataReader::initWithData({}, kSCC));
  // Empty data is refused when the reader is made; these bytes are accepted there and fail on
  // reading.
  EXPECT_FALSE(KRCaptionDataReader::initWithData({1, 2, 3}, kSCC)->captionsWithError());

  // No captions, no language and a default frame still give a movie that can be read.
  const Data empty = KRCaptionDataWriter::initWithFormat(kSCC)->dataWithCaptions({}, "", {}, false);
  EXPECT_THAT(KRCaptionDataReader::initWithData(empty, kSCC)->captionsWithError().value(),
              IsEmpty());
  EXPECT_THAT(throughFile({}, kSCC), IsEmpty());
  // A movie without a caption track is no error and gives an empty list.
  const auto withoutCaptions = KRCaptionFileReader::initWithURL(URL::fileURL(makeClip("a.mov")));
  EXPECT_THAT(withoutCaptions->captionsWithError().value(), IsEmpty());

  const std::string folder = scratchFolder("gone");
  const auto writer = KRCaptionFileWriter::initWithURL(URL::fileURL(folder + "/a.itt"), kITT);
  // Removed after the writer was made, so that the failure comes from writing. It is looked for in
  // the log.
  removeItem(folder);
  const CapturedLog log;
  writer->writeCaptions({}, "en", kNTSCFrame, false);
  EXPECT_THAT(log.text(), HasSubstr("not written"));
}

TEST(CaptionFormats, WrittenCaptionsLastAFrameAndKeepTheOrderOfTheirEnds) {
  // Frames 317 and 318 are nearest to 10.566 and 10.58 s, and to 10.6 and 10.601 s.
  const BZCaption::List captions = {
      subtitle("one", seconds(10.5, 10.566)),   subtitle("two", seconds(10.566, 10.580)),
      subtitle("three", seconds(10.594, 10.6)), subtitle("four", seconds(10.6, 10.601)),
      subtitle("five", seconds(10.601, 10.7)),
  };
  // `outline` prints subtitles in seconds; the rounding to frames is what matters here.
  const auto framesOf = [](const BZCaption::List& list) {
    Strings lines;
    for (const auto& caption : list) {
      const TimeRange range = caption->timeRange();
      lines.push_back(formatString("%d-%d %@", range.start.countOf(kNTSCFrame, Rounding::Nearest),
                                   range.end().countOf(kNTSCFrame, Rounding::Nearest),
                                   caption->text()));
    }
    return lines;
  };
  Errors warnings;
  // "two" would start and end on 317, so its end moves to 318. "three" and "four" both round to
  // 318 at either end and are stretched to 319, and thus overlap "five". These three are the ones
  // the writer names.
  EXPECT_THAT(
      framesOf(throughFile(captions, kITT, kNTSCFrame, false, &warnings)),
      ElementsAre("315-317 one", "317-318 two", "318-319 three", "318-319 four", "318-321 five"));
  EXPECT_THAT(named(warnings, captions), ElementsAre(1, 2, 3));

  // The closed-caption channel cannot load them so fast either, so the writer names more.
  EXPECT_THAT(texts(throughFile(captions, kSCC, kNTSCFrame, false, &warnings)), Contains("two"));
  EXPECT_THAT(named(warnings, captions), IsSupersetOf({1, 2, 3}));
}

TEST(CaptionFormats, SCCClearsLandOnTheEndFrameOrTheWriterNamesTheCaptionThatMoves) {
  struct Case {
    BZCaption::List captions;
    Strings read;
    // The positions of the captions that the writer must warn about.
    std::vector<size_t> moved;
  };
  // Back to back, "CD" replaces "AB" on frame 44 without a clear, so nothing moves. In the last
  // case a word carries two characters: the fourteen take frames 42 to 48, and the clear lands on
  // 49 instead of 44.
  const Case cases[] = {
      // Pop-on captions back to back, and a clear between them.
      {{closedCaption("AB", frames(30, 44)), closedCaption("CD", frames(44, 60)),
        closedCaption("EF", frames(70, 90))},
       {"30-44 15,1 AB", "44-60 15,1 CD", "70-90 15,1 EF"},
       {}},
      // The clear takes frame 44, so the painting starts a frame later.
      {{closedCaption("AB", frames(30, 44)),
        closedCaption("CD", frames(44, 60), 15, 1, SCCStyle::PaintOn)},
       {"30-44 15,1 AB", "45-60 15,1 CD"},
       {1}},
      // Seven words cannot be painted in two frames.
      {{closedCaption("fourteen chars", frames(42, 44), 15, 1, SCCStyle::PaintOn)},
       {"42-49 15,1 fourteen chars"},
       {0}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.read.front());
    Errors warnings;
    EXPECT_EQ(outline(throughFile(each.captions, kSCC, kNTSCFrame, false, &warnings)), each.read);
    EXPECT_EQ(named(warnings, each.captions), each.moved);
  }
}

TEST(CaptionFormats, SubtitlesAreBrokenIntoCenteredRowsOfClosedCaptions) {
  // A row holds 32 characters and the first line has 35, so it breaks before "row". The 31 that
  // remain start in column 1; "row" and "end" leave 29 free, of which 14 go to the left, hence
  // column 15. The block ends on the bottom row, 15.
  EXPECT_THAT(outline(throughFile(
                  {subtitle("a line that is too long for one row\nend", frames(90, 150))}, kSCC)),
              ElementsAre("90-150 13,1 a line that is too long for one", "90-150 14,15 row",
                          "90-150 15,15 end"));
}

TEST(CaptionFormats, SimultaneousSubtitlesTakeRowsOfTheirOwnOrTheWriterSaysWhatIsLost) {
  const auto srt = imported("two.srt",
                            "1\n00:00:03,000 --> 00:00:05,000\nfirst\n\n"
                            "2\n00:00:03,000 --> 00:00:05,000\nsecond\nlines\n");
  ASSERT_TRUE(srt);
  Errors warnings;
  // The first caption takes the bottom row and the second stacks above it with its lines in order.
  // The outline runs from the top row down, so "first" comes last.
  EXPECT_THAT(outline(throughFile(srt->captions(), kSCC, kNTSCFrame, false, &warnings)),
              ElementsAre("90-150 13,14 second", "90-150 14,14 lines", "90-150 15,14 first"));
  EXPECT_THAT(warnings, IsEmpty());

  // Sixteen rows at one time leave the last without a row.
  BZCaption::List crowd;
  // There are 15 rows, one fewer than the captions here.
  for (int row = 1; row <= 16; ++row) {
    crowd.push_back(subtitle(formatString("row %d", row), frames(90, 150)));
  }
  const BZCaption::List read = throughFile(crowd, kSCC, kNTSCFrame, false, &warnings);
  EXPECT_EQ(read.size(), 15U);
  EXPECT_THAT(texts(read), Not(Contains("row 16")));
  // Positions count from 0, so 15 is "row 16".
  ASSERT_THAT(named(warnings, crowd), ElementsAre(15));
  // The message gives the time in seconds: 90 frames × 1001 / 30000 = 3.003.
  EXPECT_THAT(warnings[0].localizedDescription(),
              AllOf(HasSubstr("3.003 s"), HasSubstr("“row 16”, which is lost")));
}

TEST(CaptionFormats, ThirdPartySamplesImportAndSurviveWriting) {
  if (!sampleData("scc")) GTEST_SKIP() << "TRAMO_SAMPLE_DATA is not set";
  // The name, the number of captions, the position of one of them and how its outline line starts.
  const std::tuple<const char*, size_t, size_t, const char*> cases[] = {
      {"scc/pycaption-example.scc", 5, 0, "34-158 14,4 Letra traducida al Español"},
      {"scc/ttconv-pop-on.scc", 4, 0, "113224-113264 15,23 ( horn honking )"},
      {"scc/ttconv-paint-on.scc", 4, 0, "5208-5284 14,5 Lorem ipsum dolor sit amet,"},
      {"scc/ttconv-mix-rows-roll-up.scc", 16, 0, "28-139 15,1 >>> HI."},
      {"srt/ttconv-alignment.srt", 9, 8, "16-17  V: Top - H: Right"},
      {"srt/ttconv-extended-tags.srt", 1, 0, "136.612-139.376  Hello my name is Bob"},
      {"ttml/imsc1-BasicTiming001.ttml", 1, 0,
       "10-20 bottom This text must appear at 10 seconds\n"},
      {"ttml/imsc1-BeginDur001.ttml", 9, 8, "20-25 bottom This test is over."},
      {"ttml/imsc1-BeginEnd001.ttml", 9, 1, "6-7 bottom From 6s to 7s,"},
      {"ttml/imsc1-DocumentExample120.ttml", 11, 1, "5-10 bottom that the image formed on\nthe R"},
      {"ttml/imsc1-FontStyle001.ttml", 1, 0, "0-10 bottom The last words must not be italic."},
      {"ttml/imsc1-TimeExpressions001.ttml", 11, 4, "4394.201-4396.201 bottom 120t = 2s"},
      {"ttml/imsc1-br-in-span-001.ttml", 1, 0, "0-10 bottom Two-\nline Subtitle."},
      {"ttml/imsc1-four-active-regions-001.ttml", 4, 1, "0-10 top end/before"},
      {"ttml/imsc1-special-character-001.ttml", 1, 0, "0-10 bottom Ç ü é"},
      {"ttml/imsc1-styleInheritance-001.ttml", 1, 0, "0-10 bottom Inherited styles"},
  };
  for (const auto& [name, count, index, expected] : cases) {
    SCOPED_TRACE(name);
    // The samples are imported under the extension `.itt`, as the other timed text in these tests
    // is.
    const auto set = imported(replaceAll(lastPathComponent(name), ".ttml", ".itt"),
                              readFile(*sampleData(name)).value());
    ASSERT_TRUE(set);
    const Strings lines = outline(set->captions());
    EXPECT_EQ(lines.size(), count) << join(lines, "\n");
    // The expected text may be just the start of the line. `at` throws when there are too few
    // captions, rather than reading past the end.
    EXPECT_THAT(lines.at(index), ::testing::StartsWith(expected));
    expectSame(set->copy()->captions(), set->captions());
    if (set->isClosedCaption()) expectSame(throughFile(set->captions(), kSCC), set->captions());
    if (set->format() == kITT) {
      // Just the texts are compared, since whole seconds do not fall on NTSC frames and the times
      // move a little. Closed captions already lie on frames and are compared in full above.
      EXPECT_EQ(texts(throughFile(set->captions(), kITT)), texts(set->captions()));
    }
  }
}

}  // namespace
}  // namespace tramoui::test
