#pragma once

#include <tramoui/encoder_settings/audio_channel_layout.h>
#include <tramoui/engine/ustrel/media/media_track.h>

namespace tramoui {

class TramoJob;

using ustrel::CVideoUtilities::trackPurpose;

/// One track of a job's source. An edit changes the job's source and may make the job list new
/// tracks, so ask it for them again afterwards.
class KRMediaTrack : public Object {
  TRAMO_OBJECT(KRMediaTrack)

 public:
  using TrackRef = CSharedObjectRef<ustrel::CVideoUtilities::CMediaTrack>;

  static std::shared_ptr<KRMediaTrack> initWithTrackRef(TrackRef track);

  const TrackRef& trackRef() const { return track_; }
  std::shared_ptr<TramoJob> job() const { return job_.lock(); }
  void setJob(const std::shared_ptr<TramoJob>& job);

  bool isEnabled() const;
  void setEnabled(bool isEnabled);
  trackPurpose purpose() const;
  virtual void setPurpose(trackPurpose purpose);
  /// Only of a track that was added from another file.
  std::optional<URL> backingFile() const;

 protected:
  explicit KRMediaTrack(TrackRef track = {}) : track_(std::move(track)) {}

  /// The whole of a setter that changes the job's source.
  void update(std::string_view key, const std::function<void()>& write,
              const char* operation = __builtin_FUNCTION());
  virtual void tellJob(TramoJob& /*job*/) const {}

 private:
  TrackRef track_;
  std::weak_ptr<TramoJob> job_;
};

class KRVideoTrack : public KRMediaTrack {
  TRAMO_OBJECT(KRVideoTrack)

 public:
  using VideoTrackRef = CSharedObjectRef<ustrel::CVideoUtilities::CMediaVideoTrack>;

  static std::shared_ptr<KRVideoTrack> init();
  static std::shared_ptr<KRVideoTrack> initWithVideoTrackRef(const VideoTrackRef& track);

  VideoTrackRef videoTrackRef() const;
  void setPurpose(trackPurpose purpose) override;

 private:
  explicit KRVideoTrack(TrackRef track = {}) : KRMediaTrack(std::move(track)) {}

  void tellJob(TramoJob& job) const override;
};

/// Its purpose reaches the job's source only with the next edit of another property.
class KRAudioTrack : public KRMediaTrack {
  TRAMO_OBJECT(KRAudioTrack)

 public:
  using AudioTrackRef = CSharedObjectRef<ustrel::CVideoUtilities::CMediaAudioTrack>;

  static std::shared_ptr<KRAudioTrack> init();
  static std::shared_ptr<KRAudioTrack> initWithAudioTrackRef(const AudioTrackRef& track);
  static Strings propertyKeysForUndo() {
    return {"enabled", "languageIdentifier", "channelLayout"};
  }

  AudioTrackRef audioTrackRef() const;
  std::optional<std::string> languageIdentifier() const;
  void setLanguageIdentifier(const std::optional<std::string>& identifier);
  std::shared_ptr<KRAudioChannelLayout> channelLayout() const;
  void setChannelLayout(const std::shared_ptr<KRAudioChannelLayout>& layout);
  KRAudioChannelLayout::List supportedChannelLayouts() const;

 private:
  explicit KRAudioTrack(TrackRef track = {}) : KRMediaTrack(std::move(track)) {}

  void tellJob(TramoJob& job) const override;
};

}  // namespace tramoui
