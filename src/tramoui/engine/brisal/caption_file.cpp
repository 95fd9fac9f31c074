#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/engine/brisal/scc.h>
#include <tramoui/engine/brisal/syntax.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>

namespace brisal {
namespace {

using ustrel::CException;

CaptionFile readDocument(std::string_view document, const std::string& extension) {
  const std::string_view content = platform::trimmed(document);
  if (content.starts_with('<')) return {CaptionFormat::TimedText, readTimedText(document)};
  if (content.starts_with(kSCCSignature) || extension == "scc") {
    return {CaptionFormat::CEA608, readSCC(document)};
  }
  if (extension == "srt" || content.find("-->") != content.npos) {
    return {CaptionFormat::SubRip, readSubRip(document)};
  }
  refuseLine(1, "this is not the start of an SCC, timed-text or SubRip file");
}

}  // namespace

CaptionFile readCaptionFile(const std::string& path) {
  platform::Error error;
  const auto document = platform::readTextFile(path, &error);
  if (!document) throw CException(error, CException::Type::File);
  try {
    return readDocument(*document, platform::asciiLowercase(platform::pathExtension(path)));
  } catch (const CException& exception) {
    throw CException(path + ": " + exception.what(), exception.getType());
  }
}

}  // namespace brisal
