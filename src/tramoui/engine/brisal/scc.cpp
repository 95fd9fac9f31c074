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

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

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
  if (!timeCode || timeCode->isNegative() || label.size() > kMaxLabelLength) {
    refuseLine(line, "a time code must come first");
  }
  return *timeCode;
}

uint16_t parseWord(std::string_view text, size_t line) {
  uint16_t word = 0;
  const char* end = text.data() + text.size();
  if (text.size() != kWordLength || std::from_chars(text.data(), end, word, 16).ptr != end) {
    refuseLine(line, "a word must be four hexadecimal digits");
  }
  return word;
}

void appendWord(std::string& document, uint16_t word) {
  for (int shift = 12; shift >= 0; shift -= 4) document += "0123456789abcdef"[word >> shift & 0xF];
}

}  // namespace

void forEachSCCEntry(std::string_view document, const SCCEntryCallback& callback) {
  bool hasSignature = false;
  size_t number = 0;
  int64_t previousFrame = 0;
  std::vector<uint16_t> words;
  for (std::string_view line : splitLines(document)) {
    ++number;
    const std::string_view first = takeToken(line);
    if (first.empty()) continue;
    if (!hasSignature) {
      hasSignature = first == kSCCSignature;
      if (hasSignature) continue;
      break;
    }
    const CTimeCode timeCode = parseLabel(first, number);
    // Words that went back in time would erase what they never showed.
    if (timeCode.frameNumber() < previousFrame) {
      refuseLine(number, "a time code is earlier than the one before");
    }
    previousFrame = timeCode.frameNumber();
    words.clear();
    for (auto word = takeToken(line); !word.empty(); word = takeToken(line)) {
      words.push_back(parseWord(word, number));
    }
    if (!callback(timeCode, words)) return;
  }
  if (!hasSignature) refuseLine(number, "an SCC file must start with \"Scenarist_SCC V1.0\"");
}

Captions readSCC(std::string_view document) {
  cea608::Words stream;
  stream.reserve(document.size() / (kWordLength + 1));
  forEachSCCEntry(document, [&](const CTimeCode& timeCode, std::span<const uint16_t> words) {
    cea608::appendWords(stream, timeCode.frameNumber(), words);
    return true;
  });
  return cea608::decode(stream);
}

std::string writeSCC(const Captions& captions, const TrackSettings& settings,
                     MovedCaptions* moved) {
  std::string document = std::string(kSCCSignature) + " V1.0";
  const CTimeCode zero(CTimeCode::k_rate_NTSC, settings.isDropFrame);
  const cea608::Transmission transmission = cea608::encode(captions);
  if (moved) *moved = transmission.moved;
  for (const cea608::Burst& burst : cea608::bursts(transmission.words)) {
    document += "\n\n" + zero.atFrame(burst.frame).toString();
    char separator = '\t';
    for (const uint16_t word : burst.words) {
      appendWord(document += std::exchange(separator, ' '), word);
    }
  }
  return document + "\n\n";
}

}  // namespace brisal
