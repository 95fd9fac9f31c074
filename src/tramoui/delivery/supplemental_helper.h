#pragma once

#include <tramoui/delivery/package_search.h>
#include <tramoui/platform/progress.h>

namespace tramoui {

class TramoJob;

/// Lets a supplemental package refer to the tracks of an earlier one, given that package's
/// composition playlist. Tracks are numbered from 0.
class KRIMFSupplementalHelper : public Object {
  TRAMO_OBJECT(KRIMFSupplementalHelper)

 public:
  using ProgressRef = std::shared_ptr<Progress>;

  enum class Validity { Invalid = 0, Valid = 1, Cancelled = 2 };

  static std::shared_ptr<Self> initWithURL(const URL& playlist);

  const std::shared_ptr<wefton::IMFCPLReader>& reader() const { return reader_; }
  /// Whether the file is a readable playlist.
  bool isCPL() const;
  /// For an incomplete package, asks the user where to search for the rest.
  Validity isValidCPL();
  ModalResponse acquireCPLwithValidation();
  /// The folder chooser's check: searches `folder`, and tells the user if that was not enough.
  bool panelValidateURL(const std::shared_ptr<Window>& chooser, const URL& folder);
  void showAlert() const;
  std::string getErrorMsg() const;

  int64_t getTrackCountFromCPL() const;
  /// `wefton::kMediaTypeVideo` or `wefton::kMediaTypeAudio`; nothing without such a track.
  std::optional<std::string> getMediaTypeForTrackNumberForCPL(int64_t track) const;

  // Reference files open as sources. They are written to "imf_supplemental_references" in the home
  // folder; when that fails there is no URL, and `getErrorMsg` says why.

  /// Writes those of all tracks, and answers the first.
  std::optional<URL> getReferenceFileURLFromCPL(const ProgressRef& progress = nullptr);
  void processReferenceFileURLFromCPL(const ProgressRef& progress) {
    getReferenceFileURLFromCPL(progress);
  }
  std::optional<URL> getReferenceFileURLFromCPLAndTrackNumber(
      int64_t track, const ProgressRef& progress = nullptr);
  /// Appends the file to `audioFileReferenceURLs`.
  void writeReferenceFileURLFromCPLAndTrackNumber(int64_t track,
                                                  const ProgressRef& progress = nullptr);
  /// Makes that of the first video track the `videoFileReferenceURL`.
  void processReferenceFileURLForVideoTrackFromCPL(const ProgressRef& progress = nullptr);
  /// From any thread.
  void cancel();

  std::optional<URL> videoFileReferenceURL() const { return videoFile_; }
  void setVideoFileReferenceURL(const std::optional<URL>& url) {
    assign("videoFileReferenceURL", videoFile_, url);
  }
  std::vector<URL> audioFileReferenceURLs() const { return audioFiles_; }
  void setAudioFileReferenceURLs(const std::vector<URL>& urls) {
    assign("audioFileReferenceURLs", audioFiles_, urls);
  }

  /// The reference file is already the job's source; the last argument has no effect.
  void prepareJobAsReferenceTrack(int64_t track, const std::shared_ptr<TramoJob>& job,
                                  const std::optional<URL>& playlist,
                                  const std::optional<URL>& referenceFile = std::nullopt) const;

  // `out` is the first frame that is left out.
  bool getRecalculatedInOutPoint(int64_t& in, int64_t& out) const;
  bool isInOutPointsAllowed(int64_t in, int64_t out) const;

 private:
  explicit KRIMFSupplementalHelper(const URL& playlist);

  std::string newDirectoryPath() const;

  std::shared_ptr<wefton::IMFCPLReader> reader_;
  std::optional<URL> videoFile_;
  std::vector<URL> audioFiles_;
};

}  // namespace tramoui
