/*
 * Decodes a file to text and hands it to one of three readers. The first characters that are not
 * blank decide before the lowercased extension does, so text that starts with '<' is timed text
 * under any name.
 */
#include <algorithm>

#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/engine/brisal/scc.h>
#include <tramoui/engine/brisal/syntax.h>
#include <tramoui/engine/brisal/text_decoding.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>

namespace brisal {
namespace {

CaptionFile readDocument(std::string_view document, const std::string& extension) {
  const std::string_view content = platform::trimmed(document);
  if (content.starts_with('<')) return {CaptionFormat::TimedText, readTimedText(document)};
  if (content.starts_with(kSCCSignature) || extension == "scc") {
    return {CaptionFormat::CEA608, readSCC(document)};
  }
  if (extension == "srt" || content.find("-->") != content.npos) {
    return {CaptionFormat::SubRip, readSubRip(document)};
  }
  refuseLine(1 + std::ranges::count(document.substr(0, content.data() - document.data()), '\n'),
             "the start of an SCC, timed-text or SubRip file",
             content.substr(0, content.find('\n')));
}

}  // namespace

CaptionFile readCaptionFile(const std::string& path) {
  DecodedText decoded = readTextFile(path);
  CaptionFile file =
      readDocument(decoded.text, platform::asciiLowercase(platform::pathExtension(path)));
  file.replacedLines = std::move(decoded.replacedLines);
  return file;
}

}  // namespace brisal
