#pragma once

#include <array>

#include <tramoui/platform/url.h>
#include <tramoui/shared/base.h>

namespace tramoui {

inline constexpr char KRKorvidMetafileScheme[] = "krvmf";

/// Up to seven mono files, one per surround channel, and perhaps a video file, that together are
/// one source. A metafile stands for the group.
class KRSurroundSoundInfo : public Object {
  TRAMO_OBJECT(KRSurroundSoundInfo)

 public:
  using Location = std::optional<URL>;

  static Strings audioPropertyKeys();
  static Strings allPropertyKeys();
  /// The channel that a file name's suffix, such as "-Ls", stands for.
  static std::optional<std::string> propertyKeyForURL(const URL& url);
  /// Whether the names can form a group. The files are not opened.
  static bool areValidFiles(const Strings& paths);
  static Location makeSurroundSoundMetafileWithFilenames(const Strings& paths,
                                                         const std::string& directory,
                                                         Error* error = nullptr);

  static std::shared_ptr<Self> init() { return initWithURLs({}); }
  /// Null without an error for a name that has no channel suffix.
  static std::shared_ptr<Self> initWithURLs(const std::vector<URL>& urls, Error* error = nullptr);
  static std::shared_ptr<Self> initWithFilenames(const Strings& paths, Error* error = nullptr);
  /// Null without an error when the metafile cannot be read. Its files are not checked.
  static std::shared_ptr<Self> initWithContentsOfFile(const std::string& path,
                                                      Error* error = nullptr);

  // Setting the URL that a channel already has changes nothing.
  Location leftChannel() const { return channels_[Left]; }
  void setLeftChannel(const Location& url) { setChannel(Left, url); }
  Location centerChannel() const { return channels_[Center]; }
  void setCenterChannel(const Location& url) { setChannel(Center, url); }
  Location rightChannel() const { return channels_[Right]; }
  void setRightChannel(const Location& url) { setChannel(Right, url); }
  Location leftSurroundChannel() const { return channels_[LeftSurround]; }
  void setLeftSurroundChannel(const Location& url) { setChannel(LeftSurround, url); }
  Location centerSurroundChannel() const { return channels_[CenterSurround]; }
  void setCenterSurroundChannel(const Location& url) { setChannel(CenterSurround, url); }
  Location rightSurroundChannel() const { return channels_[RightSurround]; }
  void setRightSurroundChannel(const Location& url) { setChannel(RightSurround, url); }
  Location LFEScreenChannel() const { return channels_[LFEScreen]; }
  void setLFEScreenChannel(const Location& url) { setChannel(LFEScreen, url); }
  Location videoChannel() const { return channels_[Video]; }
  void setVideoChannel(const Location& url) { setChannel(Video, url); }
  void reset();

  uint64_t changeCount() const { return changeCount_; }
  void incrementChangeCount() { assign("changeCount", changeCount_, changeCount_ + 1); }

  bool hasAudio() const;
  /// Of the longest file, in seconds.
  double duration() const;
  std::vector<URL> URLs() const;

  /// False without an error for an empty group.
  bool validate(Error* error = nullptr) const;
  bool validateAudioURL(const Location& url, Error* error = nullptr) const;
  bool validateVideoURL(const Location& url, Error* error = nullptr) const;
  bool validateLeftChannel(Location& url, Error* error) const {
    return validateAudioURL(url, error);
  }
  bool validateCenterChannel(Location& url, Error* error) const {
    return validateAudioURL(url, error);
  }
  bool validateRightChannel(Location& url, Error* error) const {
    return validateAudioURL(url, error);
  }
  bool validateLeftSurroundChannel(Location& url, Error* error) const {
    return validateAudioURL(url, error);
  }
  bool validateCenterSurroundChannel(Location& url, Error* error) const {
    return validateAudioURL(url, error);
  }
  bool validateRightSurroundChannel(Location& url, Error* error) const {
    return validateAudioURL(url, error);
  }
  bool validateLFEScreenChannel(Location& url, Error* error) const {
    return validateAudioURL(url, error);
  }
  bool validateVideoChannel(Location& url, Error* error) const {
    return validateVideoURL(url, error);
  }

  /// Files are always written atomically, whatever the flag.
  bool writeToFile(const std::string& path, bool atomically = true) const;
  /// Writes a metafile under a name of its own.
  Location makeSurroundSoundMetafileInDirectory(const std::string& directory) const;

  bool isEqualToSurroundSoundInfo(const Self& other) const { return channels_ == other.channels_; }
  bool isEqual(const Object& other) const override;
  size_t hash() const override;

 private:
  enum Channel : size_t {
    Left,
    Center,
    Right,
    LeftSurround,
    CenterSurround,
    RightSurround,
    LFEScreen,
    Video,
    kChannelCount
  };

  KRSurroundSoundInfo() = default;

  void setChannel(size_t channel, const Location& url);
  /// Announces the channel without counting the change; answers whether there was one.
  bool storeChannel(size_t channel, const Location& url);
  Dictionary metafileContents() const;

  std::array<Location, kChannelCount> channels_;
  uint64_t changeCount_ = 0;
};

}  // namespace tramoui
