/*
 * Reads and writes SCC documents: a signature line, then lines of a time code and words of four
 * hexadecimal digits. One parser, forEachEntry, serves both the callback interface and readSCC; it
 * checks a line before passing it on, and a bad line ends the reading with an exception from
 * refuseLine. readSCC joins the words of the whole document into one stream before decoding, since
 * a caption may be spread over several lines. writeSCC goes the other way and gives each burst of
 * the encoder its own line.
 */
#include <algorithm>
#include <charconv>
#include <utility>

#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/engine/brisal/cea608/channel.h>
#include <tramoui/engine/brisal/scc.h>
#include <tramoui/engine/brisal/syntax.h>

namespace brisal {
namespace {

using ustrel::CTimeCode;

constexpr size_t kWordLength = 4;
constexpr size_t kMaxLabelLength = 12;
constexpr int64_t kFramesPerSecond = 30;
constexpr std::string_view kHeaderExpected = "the header \"Scenarist_SCC V1.0\"";

/// Gets the number of the line too.
using EntryCallback = std::function<bool(size_t, const CTimeCode&, std::span<const uint16_t>)>;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Cuts the token off the front of `line`; an empty one means that nothing but blanks was left.
std::string_view takeToken(std::string_view& line) {
  const auto first = std::ranges::find_if_not(line, isBlank);
  const auto last = std::find_if(first, line.end(), isBlank);
  line = {last, line.end()};
  return {first, last};
}

CTimeCode parseLabel(std::string_view text, size_t line) {
  // Some tools mark drop-frame labels with a point or a comma.
  std::string label(text);
  std::ranges::replace_if(
      label, [](char c) { return c == '.' || c == ','; }, ';');
  const auto timeCode = CTimeCode::fromString(label, CTimeCode::k_rate_NTSC);
  if (timeCode && !timeCode->isNegative() && label.size() <= kMaxLabelLength) return *timeCode;
  const std::string colons = platform::replaceAll(label, ";", ":");
  const auto fields = platform::split(colons, ':');
  const bool isLabel =
      fields.size() == 4 && std::ranges::all_of(fields, [](std::string_view field) {
        return parseDigits(field).has_value();
      });
  // 00:00:01:30 has the form of a label, so its frame number is named as the cause; other text
  // gets the general message.
  if (isLabel && parseDigits(fields[3]) >= kFramesPerSecond) {
    refuseLine(line, "a time code whose frame number is below 30", text);
  }
  refuseLine(line, "a time code such as 00:00:01:00 or 00:00:01;00", text);
}

uint16_t parseWord(std::string_view text, size_t line) {
  uint16_t word = 0;
  const char* end = text.data() + text.size();
  // Parsing stops at the first character that is no hexadecimal digit, so 94g0 does not reach the
  // end. Four digits cannot overflow 16 bits.
  if (text.size() != kWordLength || std::from_chars(text.data(), end, word, 16).ptr != end) {
    refuseLine(line, "a word of four hexadecimal digits", text);
  }
  return word;
}

void appendWord(std::string& document, uint16_t word) {
  for (int shift = 12; shift >= 0; shift -= 4) document += "0123456789abcdef"[word >> shift & 0xF];
}

void forEachEntry(std::string_view document, const EntryCallback& callback) {
  bool hasSignature = false;
  size_t number = 0;
  std::optional<CTimeCode> previous;
  // Reused from line to line, so the span that a callback gets holds only until it returns.
  std::vector<uint16_t> words;
  for (std::string_view line : splitLines(document)) {
    ++number;
    const std::string_view whole = line;
    const std::string_view first = takeToken(line);
    if (first.empty()) continue;
    if (!hasSignature) {
      // The first token alone is compared; the version after it is not read.
      if (first != kSCCSignature) refuseLine(number, kHeaderExpected, whole);
      hasSignature = true;
      continue;
    }
    const CTimeCode timeCode = parseLabel(first, number);
    // Words that went back in time would erase what they never showed.
    if (previous && timeCode.frameNumber() < previous->frameNumber()) {
      refuseLine(number, "a time code no earlier than " + previous->toString(), first);
    }
    previous = timeCode;
    words.clear();
    // A time code without words still reaches the callback, with an empty span.
    for (auto word = takeToken(line); !word.empty(); word = takeToken(line)) {
      words.push_back(parseWord(word, number));
    }
    if (!callback(number, timeCode, words)) return;
  }
  if (!hasSignature) refuseLine(std::max<size_t>(number, 1), kHeaderExpected, "");
}

}  // namespace

void forEachSCCEntry(std::string_view document, const SCCEntryCallback& callback) {
  forEachEntry(document, [&](size_t, const CTimeCode& timeCode, auto words) {
    return callback(timeCode, words);
  });
}

Captions readSCC(std::string_view document) {
  cea608::Words stream;
  stream.reserve(document.size() / (kWordLength + 1));
  std::optional<size_t> firstWords;
  forEachEntry(document, [&](size_t line, const CTimeCode& timeCode, auto words) {
    // Kept for the refusal below. A document without any words gives an empty list instead of an
    // error.
    if (!firstWords && !words.empty()) firstWords = line;
    cea608::appendWords(stream, timeCode.frameNumber(), words);
    return true;
  });
  Captions captions = cea608::decode(stream);
  // Words that show nothing at all are no captions to import.
  if (captions.empty() && firstWords) {
    refuseLine(*firstWords,
               "no caption shows: neither this line nor any after it puts text on the "
               "screen of channel 1 or 2");
  }
  return captions;
}

std::string writeSCC(const Captions& captions, const TrackSettings& settings,
                     WriterFindings* findings) {
  std::string document = std::string(kSCCSignature) + " V1.0";
  const CTimeCode zero(CTimeCode::k_rate_NTSC, settings.isDropFrame);
  // EveryMove makes the encoder decode its own words too, which finds captions that would show in
  // other frames even where no overload was reported.
  const cea608::Transmission transmission =
      cea608::encode(captions, 0, cea608::Checking::EveryMove);
  if (findings) *findings = {transmission.moved, transmission.lost};
  for (const cea608::Burst& burst : cea608::bursts(transmission.words)) {
    document += "\n\n" + zero.atFrame(burst.frame).toString();
    char separator = '\t';
    for (const uint16_t word : burst.words) {
      // A tab parts the time code from the first word, and spaces part the words after it.
      appendWord(document += std::exchange(separator, ' '), word);
    }
  }
  return document + "\n\n";
}

}  // namespace brisal
