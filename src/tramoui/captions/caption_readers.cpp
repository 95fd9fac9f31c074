/*
 * Reads captions from a caption file, a movie file or movie data, and turns failures into errors a
 * user can read. captionsWithError runs the same steps for every reader: readTrack fetches the
 * content, each piece becomes a BZCaption, and warningsFor or errorFor words the outcome.
 * Subclasses supply readTrack and may override the other two. A reader keeps its URL or data but
 * no captions, so each call reads again.
 */
#include <algorithm>
#include <cstring>

#include <tramoui/captions/caption_readers.h>
#include <tramoui/engine/brisal/caption_file.h>
#include <tramoui/platform/files.h>

namespace tramoui {

using namespace platform;

namespace {

// In lower case, because the extension is lowercased before the comparison.
constexpr std::string_view kMovieExtensions[] = {"mov", "qt", "mp4", "m4v"};

}  // namespace

// With a reason, the message names the file and the reason is also stored under its own key.
// Without one, a general message is used.
Error captionFileImportError(const URL& url, const std::optional<std::string>& reason) {
  const std::string description =
      reason ? localizedFormat("CaptionsFileRefusedMessage", url.lastPathComponent(), *reason)
             : localizedString("CaptionsFileDamagedMessage");
  Error error = valueError(ErrorCode::CaptionImportFailed, description,
                           localizedString("CaptionsFileImportFailedMessage"))
                    .with(kFilePathKey, url.path());
  return reason ? error.with(kFailureReasonKey, *reason) : error;
}

std::string captionFileRefusal(const ustrel::CException& exception) {
  // Only a file exception with a positive code has a system message: code 2 reads “No such file or
  // directory”. Others give their own text.
  const bool isSystemError =
      exception.getType() == ustrel::CException::Type::File && exception.getError() > 0;
  std::string reason = isSystemError ? std::strerror(exception.getError()) : exception.getMessage();
  // The message around it ends the sentence.
  while (reason.ends_with('.')) reason.pop_back();
  return reason;
}

Error captionReadError(const ustrel::CException& exception) {
  return exception.getType() == ustrel::CException::Type::File
             ? Error(kSystemErrorDomain, exception.getError(), exception.getMessage())
             : malformedData(exception.getMessage());
}

Errors captionFileTextWarnings(const URL& url, const std::vector<size_t>& lines,
                               const Object* atFault) {
  Errors warnings;
  for (const size_t line : lines) {
    warnings.push_back(validationWarning(ErrorCode::CaptionImportFailed, atFault,
                                         localizedFormat("CaptionsFileTextReplacedMessage",
                                                         url.lastPathComponent(), uint64_t{line})));
  }
  return warnings;
}

std::optional<BZCaption::List> KRCaptionReader::captionsWithError(Error* error,
                                                                  Errors* warnings) const {
  // Only engine exceptions become errors; others pass through to the caller. A track without
  // captions is a success with an empty list, not nullopt.
  try {
    brisal::CaptionFile file = readTrack();
    BZCaption::List captions;
    for (brisal::Caption& content : file.captions) {
      captions.push_back(BZCaption::initWithContent(std::move(content)));
    }
    // The captions have been moved out of `file` by now, so warningsFor can rely only on its other
    // members, such as replacedLines. After a failure `warnings` is left untouched.
    if (warnings) *warnings = warningsFor(file);
    return captions;
  } catch (const ustrel::CException& exception) {
    fail(error, errorFor(exception));
    return std::nullopt;
  }
}

Error KRCaptionReader::errorFor(const ustrel::CException& exception) const {
  return captionReadError(exception);
}

Errors KRCaptionReader::warningsFor(const brisal::CaptionFile&) const {
  return {};
}

std::unique_ptr<KRCaptionFileReader> KRCaptionFileReader::initWithURL(const URL& url) {
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<KRCaptionFileReader>(new KRCaptionFileReader(url));
}

brisal::CaptionFile KRCaptionFileReader::readTrack() const {
  const std::string path = url_.path();
  const bool isMovie = std::ranges::count(kMovieExtensions, asciiLowercase(url_.pathExtension()));
  // A movie extension is not enough: a path that is no regular file goes to readCaptionFile, like
  // any other.
  if (!isMovie || !isRegularFile(path)) return brisal::readCaptionFile(path);
  return {brisal::CaptionFormat::CEA608, brisal::readClosedCaptionMovieFile(path)};
}

Error KRCaptionFileReader::errorFor(const ustrel::CException& exception) const {
  // The log gets the full path and the engine's own message, while the returned error carries the
  // shortened reason.
  logFormat("The captions of “%@” were not read: %@", url_.path(), exception.getMessage());
  return captionFileImportError(url_, captionFileRefusal(exception));
}

Errors KRCaptionFileReader::warningsFor(const brisal::CaptionFile& file) const {
  return captionFileTextWarnings(url_, file.replacedLines);
}

std::unique_ptr<KRCaptionDataReader> KRCaptionDataReader::initWithData(
    Data data, tramo::CaptionSetFormat format) {
  if (data.empty() || format != tramo::CaptionSetFormat::ScenaristClosedCaption) return nullptr;
  return std::unique_ptr<KRCaptionDataReader>(new KRCaptionDataReader(std::move(data)));
}

// Captions from a movie are labelled CEA608 here, as for a movie file.
brisal::CaptionFile KRCaptionDataReader::readTrack() const {
  return {brisal::CaptionFormat::CEA608, brisal::readClosedCaptionMovie(data_)};
}

}  // namespace tramoui
