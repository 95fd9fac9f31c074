#pragma once

#include <tramoui/engine/ustrel/media/media_track.h>
#include <tramoui/engine/ustrel/media/video_utilities.h>
#include <tramoui/platform/host_services.h>

namespace ustrel::CVideoUtilities {

class CMedia;
using CMediaRef = CSharedObjectRef<CMedia>;

/// The host's way into the media of other applications: served items and animation documents.
class MediaOpener : public platform::HostService {
 public:
  /// Nothing when the item cannot be opened; a `CException` may say why. It is asked on every
  /// opening, so it should keep what is costly to learn.
  virtual std::optional<CMediaFacts> open(const CURL& /*url*/) { return std::nullopt; }
};

/// The code of every failure to open a media: it cannot be used as a source.
inline constexpr int32_t kMediaUnusableError = -2126;

/// Why the start that the URL's query chooses is no time code; nothing when it chooses none.
std::optional<std::string> chosenStartProblem(const CURL& url);

/// An opened source: the facts of its files as the query of its URL modifies them.
class CMedia : public CSharedObject {
 public:
  /// Cheap for a file that has been opened before and has not changed. Throws when the media is
  /// missing or damaged, or when its URL chooses a start that is no time code; the failure
  /// concerns the URL, or a file of it, and has `kMediaUnusableError` as its code. An empty media,
  /// a watch folder and a promise open without tracks.
  static CMediaRef open(const CURL& url);
  /// The next opening reads the file again, even if it seems unchanged.
  static void forget(const CURL& url);

  CMedia(CURL url, std::shared_ptr<const CMediaFacts> facts);

  const CURL& url() const { return url_; }
  MediaKind kind() const { return getFileMediaType(url_); }
  /// As the files have them, whatever the query says.
  const CMediaFacts& facts() const { return *facts_; }
  /// The probe cache finds the facts of a file again for as long as someone holds them.
  const std::shared_ptr<const CMediaFacts>& sharedFacts() const { return facts_; }

  CTimeCode duration() const;
  CTimeCode startTimeCode() const;
  /// Whether the media may be encoded into another file.
  bool hasSavePermission() const { return !facts_->isProtected; }

  // Disabled tracks do not count.
  bool hasVideo() const { return video() != nullptr; }
  bool hasAudio() const;
  /// The first enabled video track; null when there is none.
  const CVideoFacts* video() const;
  /// The first enabled audio track; null when there is none.
  const CAudioFacts* audio() const;
  /// The first enabled audio track together with the enabled tracks that play with it.
  std::optional<CAudioSampleInfo> mixedAudio() const;
  /// Whether a track is meant for one eye, or holds both as layers.
  bool hasStereoscopicVideo() const;
  bool hasStereoscopicMVHEVC() const;

  // All 0 without video.
  uint32_t videoCodec() const { return video() ? video()->codec : 0; }
  int32_t width() const { return video() ? video()->width : 0; }
  int32_t height() const { return video() ? video()->height : 0; }
  /// The width in square pixels.
  int32_t displayWidth() const;
  /// What the width is divided by for display: a pixel's height over its width. Never 0.
  double pixelAspect() const;

  struct ColorDescription {
    ColorInfo color;
    ColorInfoType type = ColorInfoType::Assumed;
  };
  ColorDescription rawColor() const;
  /// The color chosen in the URL, else the raw one.
  ColorDescription effectiveColor() const;

  std::optional<platform::Dictionary> copy360Dictionary() const;
  /// With the HDR10 values, the ambient viewing environment, or both.
  std::optional<platform::Dictionary> copyHDRDictionary() const;

  size_t videoTrackCount() const { return facts_->video.size(); }
  size_t audioTrackCount() const { return facts_->audio.size(); }
  CSharedObjectRef<CMediaVideoTrack> videoTrackAt(size_t index) const;
  CSharedObjectRef<CMediaAudioTrack> audioTrackAt(size_t index) const;

  // A movie with mutable tracks is a small file that names an underlying movie, additional files
  // and what was changed about their tracks. No media file is ever written.

  bool isMutableTrackMovie() const { return kind() == MediaKind::MutableTrackMovie; }
  bool canBecomeMutableTrackMovie() const;
  /// Makes the folder if need be. The new movie's URL has the query of this media's.
  CURL writeMutableTrackMovie(const std::string& path) const;
  /// Stores the flag, purpose, language and layout of `track`. They show from the next opening on.
  void setVideoTrackAt(size_t index, const CMediaVideoTrack& track) const;
  void setAudioTrackAt(size_t index, const CMediaAudioTrack& track) const;

  // These throw unless `movie` is such a movie. Their names are spelt as hosts know them.
  static CURL CopyMutableTrackQTMovie(const CURL& movie, const std::string& path);
  static CURL UnderlyingMovieURLForMutableTrackQTMovie(const CURL& movie);
  static void ReplaceURLOfUnderlyingAssetInMutableTrackQTMovie(const CURL& movie,
                                                               const CURL& asset);
  /// Those of audio, then those of video.
  static std::vector<CURL> AdditionalTrackURLsForMutbleTrackQTMovie(const CURL& movie);
  /// An index beyond the last file adds one; an empty URL leaves the place without a file.
  static void AdditionalVideoTrackURLSetForIndexInMutbleTrackQTMovie(const CURL& movie,
                                                                     size_t index,
                                                                     const CURL& file);
  static void AdditionalAudioTrackURLSetForIndexInMutbleTrackQTMovie(const CURL& movie,
                                                                     size_t index,
                                                                     const CURL& file);
  static void AdditionalVideoTrackURLRemoveInMutbleTrackQTMovie(const CURL& movie, size_t index);
  static void AdditionalAudioTrackURLRemoveInMutbleTrackQTMovie(const CURL& movie, size_t index);

 private:
  CURL url_;
  std::shared_ptr<const CMediaFacts> facts_;
};

}  // namespace ustrel::CVideoUtilities
