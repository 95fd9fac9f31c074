/*
 * One playlist reader, made in the constructor, answers the questions about tracks, completeness
 * and errors. The package search is handed that same reader, so after a search it is enough to ask
 * the reader again whether the package is complete. Reference files are written by the reader into
 * a folder under the home directory, and their URLs can then be kept in the video or audio
 * property. A job is tied to a track last, once its file exists.
 */
#include <tramoui/delivery/first_target.h>
#include <tramoui/delivery/supplemental_helper.h>
#include <tramoui/encoder_settings/formats/imf.h>
#include <tramoui/engine/wefton/cpl_reader.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/path.h>

namespace tramoui {

using namespace platform;

using Helper = KRIMFSupplementalHelper;

const Class& Helper::classInfo() {
  static const Class info = describe<Self, Object>("KRIMFSupplementalHelper")
                                .property("isCPL", &Self::isCPL)
                                .property("videoFileReferenceURL", &Self::videoFileReferenceURL,
                                          &Self::setVideoFileReferenceURL)
                                .property("audioFileReferenceURLs", &Self::audioFileReferenceURLs,
                                          &Self::setAudioFileReferenceURLs);
  return info;
}

// The reader takes the playlist's folder first and the playlist second: `/work/pkg/cpl.xml` gives
// `/work/pkg` and the file itself.
Helper::KRIMFSupplementalHelper(const URL& playlist)
    : reader_(std::make_shared<wefton::IMFCPLReader>(
          URL::fileURL(deletingLastPathComponent(playlist.path()), true), playlist)) {}

std::shared_ptr<Helper> Helper::initWithURL(const URL& playlist) {
  return construct<Helper>(playlist);
}

bool Helper::isCPL() const {
  return reader_->isValid();
}

Helper::Validity Helper::isValidCPL() {
  // An unreadable playlist ends here without an alert, since searching for more of the package
  // could not help it.
  if (!isCPL()) return Validity::Invalid;
  // A complete package is judged at once, and the user is not asked for a folder.
  if (reader_->isComplete()) return reader_->isPackageValid() ? Validity::Valid : Validity::Invalid;
  showAlert();
  switch (acquireCPLwithValidation()) {
    case ModalResponse::OK: return Validity::Valid;
    case ModalResponse::Cancel: return Validity::Cancelled;
    default: return Validity::Invalid;
  }
}

ModalResponse Helper::acquireCPLwithValidation() {
  return HostServices::shared().get<PackageSearchPresenter>()->chooseFolder(
      [self = retain(this)](const std::shared_ptr<Window>& chooser, const URL& folder) {
        return self->panelValidateURL(chooser, folder);
      });
}

bool Helper::panelValidateURL(const std::shared_ptr<Window>& chooser, const URL& folder) {
  // The sheet's own result is not used. The reader decides, so a folder is accepted when the
  // package is complete after the search, whatever way the sheet ended.
  KRProgressPanelSearchFolder::initWithURL(folder, reader_)->runModalSheetForWindow(chooser);
  if (reader_->isComplete()) return true;
  showAlert();
  return false;
}

void Helper::showAlert() const {
  HostServices::shared().get<AlertPresenter>()->runModal(
      {localizedString("MissingLinkToOriginalPackage"),
       localizedString("PleaseChooseAnOriginalPackage")});
}

std::string Helper::getErrorMsg() const {
  return reader_->errorMessage();
}

int64_t Helper::getTrackCountFromCPL() const {
  // The signed size matches the `int64_t` track numbers, which keeps loop comparisons free of
  // signed and unsigned mixing.
  return std::ssize(reader_->composition().tracks);
}

std::optional<std::string> Helper::getMediaTypeForTrackNumberForCPL(int64_t track) const {
  return reader_->mediaTypeOfTrack(track);
}

std::string Helper::newDirectoryPath() const {
  std::string folder = appendingPathComponent(homeDirectory(), "imf_supplemental_references");
  // A failure is logged and goes no further: the path is returned either way, and callers learn of
  // trouble from the write that follows.
  if (Error error; !createDirectory(folder, &error)) {
    logFormat("-[%@ %@] returned an error: %@", className(), "newDirectoryPath:", error);
  }
  return folder;
}

std::optional<URL> Helper::getReferenceFileURLFromCPL(const ProgressRef& progress) {
  return reader_->writeReferenceFiles(newDirectoryPath(), progress.get());
}

std::optional<URL> Helper::getReferenceFileURLFromCPLAndTrackNumber(int64_t track,
                                                                    const ProgressRef& progress) {
  return reader_->writeReferenceFile(newDirectoryPath(), track, progress.get());
}

void Helper::writeReferenceFileURLFromCPLAndTrackNumber(int64_t track,
                                                        const ProgressRef& progress) {
  const auto file = getReferenceFileURLFromCPLAndTrackNumber(track, progress);
  // Without a file the list stays as it was and no change is announced.
  if (!file) return;
  // The append bypasses the property's setter, so it has to announce itself; the scope must be
  // open before the list grows.
  const auto change = changing("audioFileReferenceURLs");
  audioFiles_.push_back(*file);
}

void Helper::processReferenceFileURLForVideoTrackFromCPL(const ProgressRef& progress) {
  for (int64_t track = 0; track < getTrackCountFromCPL(); ++track) {
    // A track without a media type compares unequal to the constant and is skipped too.
    if (getMediaTypeForTrackNumberForCPL(track) != wefton::kMediaTypeVideo) continue;
    // The first video track ends the search: with audio, video, video, track 1 is written and
    // track 2 is not. A failed write clears the property, whereas a playlist without video leaves
    // its former value.
    return setVideoFileReferenceURL(getReferenceFileURLFromCPLAndTrackNumber(track, progress));
  }
}

void Helper::cancel() {
  reader_->cancel();
}

void Helper::prepareJobAsReferenceTrack(int64_t track, const std::shared_ptr<TramoJob>& job,
                                        const std::optional<URL>& playlist,
                                        const std::optional<URL>&) const {
  if (!job) return;
  // First, so that a production which hears of the edits below sees a reference.
  job->setJobIsReference(true);
  job->setJobUsedAsReference(true);
  const auto container = first_target::container<KRIMFEncoderSettings>(job);
  // A job whose container is of another kind keeps the two flags set above, but gets no track id
  // or playlist.
  if (!container) return;
  container->setIsReference(true);
  container->setTrackId(reader_->createTrackId(track));
  container->setCPLURL(playlist);
}

bool Helper::getRecalculatedInOutPoint(int64_t& in, int64_t& out) const {
  return reader_->recalculateInOutPoints(in, out);
}

bool Helper::isInOutPointsAllowed(int64_t in, int64_t out) const {
  return reader_->isInOutPointsAllowed(in, out);
}

}  // namespace tramoui
