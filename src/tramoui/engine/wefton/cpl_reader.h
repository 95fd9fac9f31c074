#pragma once

#include <atomic>
#include <mutex>

#include <tramoui/engine/wefton/composition.h>
#include <tramoui/platform/progress.h>

namespace wefton {

inline constexpr char kMediaTypeVideo[] = "vide";
inline constexpr char kMediaTypeAudio[] = "soun";

/// A composition playlist and those of its track files that have been found, perhaps in the folders
/// of several packages. Tracks are numbered from 0. Safe on any thread.
class IMFCPLReader {
 public:
  using URL = tramoui::platform::URL;
  using Progress = tramoui::platform::Progress;

  /// Reads the playlist, and the asset map of its own `folder`.
  IMFCPLReader(const URL& folder, const URL& playlist);

  /// Whether the file is a readable playlist. If not, its composition is empty.
  bool isValid() const { return composition_.start.isValid(); }
  const Composition& composition() const { return composition_; }
  /// Why the file was refused, or else what the last check or write that failed found wrong.
  std::string errorMessage() const;

  // Both answer nothing for a number that is no track's.
  std::optional<std::string> mediaTypeOfTrack(int64_t track) const;
  std::optional<std::string> createTrackId(int64_t track) const;

  /// Takes the files that are still missing from the folder's asset map, if it has one.
  void addAssetMap(const URL& folder);
  bool isComplete() const;
  /// Complete, with files that can be read and tracks of one length.
  bool isPackageValid() const;

  // The points count frames, and `out` is the first that is left out. They are allowed inside the
  // composition, where a frame starts together with a sample.
  bool isInOutPointsAllowed(int64_t in, int64_t out) const;
  /// Widens the range to allowed points, or narrows it where the composition ends. False, and no
  /// change, when the composition has no allowed range.
  bool recalculateInOutPoints(int64_t& in, int64_t& out) const;

  /// Writes a small file into `folder` that opens as a source with the track's times and format.
  std::optional<URL> writeReferenceFile(const std::string& folder, int64_t track,
                                        Progress* progress = nullptr);
  /// One for each track. Answers the first, and nothing when any fails or the work is cancelled.
  std::optional<URL> writeReferenceFiles(const std::string& folder, Progress* progress = nullptr);
  /// Ends the writing that is under way.
  void cancel() { isCancelled_ = true; }

 private:
  const Composition::Track* findTrack(int64_t track) const;
  std::string pathOfAsset(const std::string& identifier) const;
  int64_t framesPerAllowedPoint() const;
  ustrel::CVideoUtilities::CMediaFacts factsOf(const Composition::Track& track) const;
  /// Answers false.
  bool fail(std::string message) const;

  std::string path_;
  Composition composition_;
  std::atomic<bool> isCancelled_ = false;

  mutable std::mutex mutex_;
  std::map<std::string, std::string> assets_;
  mutable std::string errorMessage_;
};

}  // namespace wefton
