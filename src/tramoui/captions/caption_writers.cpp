/*
 * Turns a list of captions into one caption track, written as an SCC or timed-text file or kept in
 * memory as a closed-caption movie. The factory functions refuse formats they cannot handle, and
 * the one for files also tests the target first. The base class converts the captions, passes them
 * to the subclass's track hook and turns the engine's findings into warnings. Failures travel up
 * to it as exceptions, which it logs.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <tramoui/captions/caption_errors.h>
#include <tramoui/captions/caption_writers.h>
#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>

namespace tramoui {

using namespace platform;

namespace {

using tramo::CaptionSetFormat;

// The `errno` value with which making a file there would fail, or 0.
int obstacleAt(const URL& url) {
  // The order decides which code is given: a missing folder has to be found before the permission
  // test, so that it counts as ENOENT and not as EACCES.
  const std::string folder = deletingLastPathComponent(url.path());
  if (!url.isFileURL()) return EINVAL;
  if (isDirectory(url.path())) return EISDIR;
  if (!isDirectory(folder)) return ENOENT;
  return isWritable(folder) ? 0 : EACCES;
}

// A caption is named by its start and its first words, since it need not belong to a set.
std::string startOf(const BZCaption& caption) {
  const int64_t milliseconds = caption.timeRange().start.countOf({1, 1000}, Rounding::Nearest);
  // The sign is printed apart from the digits, since integer division loses it below one second:
  // -250 ms gives "-0.250", while -250 / 1000 is plain 0.
  const int64_t size = std::abs(milliseconds);
  return formatString("%@%d.%03d", milliseconds < 0 ? "-" : "", size / 1000, size % 1000);
}

std::string shortened(const std::string& text) {
  constexpr size_t kShownLength = 40;
  const std::string line = replaceAll(text, "\n", " ");
  const std::string shown(utf16Substring(line, {0, kShownLength}));
  // The cut is made in UTF-16 units and the sizes are in bytes, but the shown text is a prefix of
  // the line, so a smaller size still means that something was cut off.
  return shown.size() < line.size() ? shown + "…" : shown;
}

Error movedCaptionWarning(const BZCaption::Ref& caption) {
  return validationWarning(CaptionErrorCode::ExcessMediaData, caption.get(),
                           localizedFormat("CaptionWrittenWithOtherTimesMessage", startOf(*caption),
                                           shortened(caption->text())));
}

Error lostTextWarning(const BZCaption::Ref& caption, const std::string& lost) {
  return validationWarning(
      CaptionErrorCode::ExcessMediaData, caption.get(),
      localizedFormat("CaptionWrittenWithoutTextMessage", startOf(*caption),
                      shortened(caption->text()), replaceAll(lost, "\n", " ")));
}

}  // namespace

void KRCaptionWriter::writeCaptions(const BZCaption::List& captions,
                                    const std::string& extendedLanguageTag, MediaTime frameDuration,
                                    bool isDropFrame) {
  // The flag is set before the work begins, so a failed write uses up the writer as well.
  if (std::exchange(hasWritten_, true)) {
    return logLine("The captions were not written: this writer has been used.");
  }
  brisal::Captions contents;
  contents.reserve(captions.size());
  // Order and count have to match the incoming list, because the findings below refer to captions
  // by their index in it.
  for (const BZCaption::Ref& caption : captions) contents.push_back(caption->content());
  brisal::WriterFindings findings;
  try {
    writeTrack(contents, {extendedLanguageTag, frameDuration, isDropFrame}, findings);
  } catch (const ustrel::CException& exception) {
    logFormat("The captions were not written: %s", exception.getMessage());
    return;
  }
  for (const size_t index : findings.moved) {
    warnings_.push_back(movedCaptionWarning(captions[index]));
  }
  for (const auto& [index, text] : findings.lost) {
    warnings_.push_back(lostTextWarning(captions[index], text));
  }
}

std::unique_ptr<KRCaptionFileWriter> KRCaptionFileWriter::initWithURL(const URL& url,
                                                                      CaptionSetFormat format,
                                                                      Error* error) {
  const bool isSCC = format == CaptionSetFormat::ScenaristClosedCaption;
  // An unsupported format gives null without touching the error, which sets it apart from a
  // location where no file can be made.
  if (!isSCC && format != CaptionSetFormat::SonvexTimedText) return nullptr;
  if (const int code = obstacleAt(url)) {
    const Error reason(kSystemErrorDomain, code,
                       localizedFormat("CaptionsFileNotWritableMessage", url.lastPathComponent(),
                                       std::strerror(code)));
    fail(error, reason.with(kFilePathKey, url.path()));
    return nullptr;
  }
  return std::unique_ptr<KRCaptionFileWriter>(new KRCaptionFileWriter(url.path(), isSCC));
}

void KRCaptionFileWriter::writeTrack(const brisal::Captions& captions,
                                     const brisal::TrackSettings& settings,
                                     brisal::WriterFindings& findings) {
  // The whole document is built before the file is touched, so an exception from the engine leaves
  // an existing file as it was.
  const std::string document = isSCC_ ? brisal::writeSCC(captions, settings, &findings)
                                      : brisal::writeTimedText(captions, settings, &findings);
  Error error;
  if (!writeFile(path_, document, &error)) {
    throw ustrel::CException(error, ustrel::CException::Type::File);
  }
}

std::unique_ptr<KRCaptionDataWriter> KRCaptionDataWriter::initWithFormat(CaptionSetFormat format) {
  if (format != CaptionSetFormat::ScenaristClosedCaption) return nullptr;
  return std::unique_ptr<KRCaptionDataWriter>(new KRCaptionDataWriter);
}

Data KRCaptionDataWriter::dataWithCaptions(const BZCaption::List& captions,
                                           const std::string& extendedLanguageTag,
                                           MediaTime frameDuration, bool isDropFrame) {
  writeCaptions(captions, extendedLanguageTag, frameDuration, isDropFrame);
  // Taking the data out leaves the member empty, so a second call, which writes nothing, returns
  // empty data and not the first movie again.
  return std::exchange(captionData_, {});
}

void KRCaptionDataWriter::writeTrack(const brisal::Captions& captions,
                                     const brisal::TrackSettings& settings,
                                     brisal::WriterFindings& findings) {
  captionData_ = brisal::writeClosedCaptionMovie(captions, settings, &findings);
}

}  // namespace tramoui
