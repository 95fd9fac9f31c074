/*
 * Runs seeds, found inputs and samples through two checks: the captions read from a file survive a
 * round trip, and the same file in another encoding or with other line ends gives the same
 * captions. Both tests take their inputs from one list of names and contents, and skip a file that
 * cannot be imported, so a refusal is not a failure here.
 */
#include <tramoui/platform/path.h>

#include "captions/round_trip.h"
#include "seeds.h"

namespace tramoui::test {
namespace {

struct CaptionFile {
  std::string name;
  std::string content;
};

// Every caption file of the suite that is not written in a test: the fuzzer's seeds and the inputs
// it found, and the third-party samples where there are any.
std::vector<CaptionFile> captionFiles() {
  std::vector<CaptionFile> files;
  const std::pair<const char*, Strings> seeds[] = {
      {"scc", seeds::closedCaptions()}, {"itt", seeds::timedTexts()}, {"srt", seeds::subRips()}};
  for (const auto& [extension, contents] : seeds) {
    for (const std::string& content : contents) {
      // The number is the length of the whole list so far, found inputs included, so it differs
      // for each seed but leaves gaps between extensions.
      files.push_back({formatString("seed %d.%@", files.size(), extension), content});
    }
    const std::string found = appendingPathComponent(TRAMO_FUZZ_CASES, extension);
    for (const std::string& name : directoryContents(found).value_or(Strings())) {
      files.push_back(
          {name + "." + extension, readFile(appendingPathComponent(found, name)).value()});
    }
  }
  for (const char* folder : {"scc", "srt", "ttml"}) {
    const auto path = sampleData(folder);
    for (const std::string& name : path ? directoryContents(*path).value() : Strings()) {
      // The name carries the extension on to the import, so TTML samples take the .itt that the
      // seeds use.
      files.push_back({replaceAll(name, ".ttml", ".itt"),
                       readFile(appendingPathComponent(*path, name)).value()});
    }
  }
  return files;
}

TEST(CaptionRoundTrip, EveryCaptionFileComesBackToTheFrameOrIsNamed) {
  if (!sampleData("scc")) std::cout << "TRAMO_SAMPLE_DATA is not set: the samples are left out\n";
  for (const CaptionFile& file : captionFiles()) {
    SCOPED_TRACE(file.name);
    const auto set = imported(file.name, file.content);
    // An input that once showed a fault may be refused.
    if (!set) continue;
    expectRoundTrip(set->captions());
  }
}

std::string utf16(std::string_view text, bool isBigEndian) {
  std::string bytes = isBigEndian ? "\xFE\xFF" : "\xFF\xFE";
  const auto append = [&](char32_t unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += isBigEndian ? std::string{high, low} : std::string{low, high};
  };
  for (const char32_t c : codePoints(text)) {
    if (c < 0x10000) {
      append(c);
    } else {
      // U+1F600 leaves 0xF600 after the subtraction: its top ten bits give 0xD83D, its low ten
      // 0xDE00.
      append(0xD800 + ((c - 0x10000) >> 10));
      append(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}

TEST(CaptionRoundTrip, EveryVariantOfAFileGivesTheCaptionsOfItsBase) {
  for (const CaptionFile& file : captionFiles()) {
    SCOPED_TRACE(file.name);
    const auto base = imported(file.name, file.content);
    if (!base) continue;
    // Going through \n first keeps an existing \r\n from becoming \r\r\n.
    const std::string lines = replaceAll(replaceAll(file.content, "\r\n", "\n"), "\n", "\r\n");
    for (const std::string& variant :
         {"\xEF\xBB\xBF" + file.content, lines, utf16(file.content, false), utf16(lines, true)}) {
      const auto set = imported(file.name, variant);
      ASSERT_TRUE(set);
      const auto captions = set->captions();
      // Equal texts also mean equal counts, so the index below is valid in both lists; the
      // assertion has to come before the loop.
      ASSERT_EQ(texts(captions), texts(base->captions()));
      for (size_t i = 0; i < captions.size(); ++i) {
        EXPECT_TRUE(captions[i]->content() == base->captions()[i]->content()) << i;
      }
    }
  }
}

}  // namespace
}  // namespace tramoui::test
