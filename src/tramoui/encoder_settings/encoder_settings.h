#pragma once

#include <tramoui/shared/validation.h>

namespace tramo {
class CEncoderSettings;
}

/// Opens the body of every container class.
#define TRAMO_ENCODER_SETTINGS(Name)                                                 \
  TRAMO_OBJECT(Name)                                                                 \
 public:                                                                             \
  static std::shared_ptr<Name> initWithEncoderSettingsRef(const EngineRef& engine) { \
    return std::static_pointer_cast<Name>(make(classInfo(), engine));                \
  }                                                                                  \
                                                                                     \
 private:

namespace tramoui {

class KRAudioMediaEncoderSettings;
class KRVideoMediaEncoderSettings;
class Setting;

inline constexpr char KRMediaTypeAudioVideo[] = "audio/video";
inline constexpr char KRMediaTypeAudio[] = "audio";
inline constexpr char KRMediaTypeVideo[] = "video";

/// Nothing for a text that is no media type.
std::optional<std::string> KRDisplayNameFromMediaType(std::string_view mediaType);
/// `KREncoderSettings` itself for a name that is absent or unknown.
const Class& KREncoderSettingsClassFromFormatName(std::optional<std::string_view> formatName);

/// The container level of a setting's encoder parameters. Each format has a subclass, and owns up
/// to one audio and one video stream. Every edit is part of a change of the setting's
/// "encoderSettings".
class KREncoderSettings : public ValidatedObject {
 public:
  using EngineRef = CSharedObjectRef<tramo::CEncoderSettings>;

  TRAMO_ENCODER_SETTINGS(KREncoderSettings)

 public:
  enum class RetimingType : int32_t { Percentage = 0, Duration = 1, OutputRate = 2 };

  static std::shared_ptr<KREncoderSettings> init();
  /// In the class of the engine object's format.
  static std::shared_ptr<KREncoderSettings> encoderSettingsWithEncoderSettingsRef(
      const EngineRef& engine);
  /// A new object for each format that the user may choose.
  static std::vector<std::shared_ptr<KREncoderSettings>> encoderSettingsList();
  ~KREncoderSettings() override;

  /// Of the same class, and without a setting.
  std::shared_ptr<KREncoderSettings> copy() const;
  EngineRef encoderSettingsRef() const;

  std::shared_ptr<Setting> setting() const { return setting_.lock(); }
  void setSetting(const std::shared_ptr<Setting>& setting) { assign("setting", setting_, setting); }

  std::shared_ptr<KRAudioMediaEncoderSettings> audioMediaEncoderSettings() const { return audio_; }
  void setAudioMediaEncoderSettings(std::shared_ptr<KRAudioMediaEncoderSettings> stream);
  virtual std::shared_ptr<KRVideoMediaEncoderSettings> videoMediaEncoderSettings() const {
    return video_;
  }
  void setVideoMediaEncoderSettings(std::shared_ptr<KRVideoMediaEncoderSettings> stream);

  std::optional<std::string> formatName() const;
  std::optional<std::string> displayName() const;
  std::optional<std::string> encoderUnavailableReason() const;
  std::optional<std::string> estimatedFileSize() const;

  virtual Strings supportedMediaTypes() const;
  std::optional<std::string> mediaType() const;
  /// One of `supportedMediaTypes()`.
  void setMediaType(const std::string& mediaType);

  std::optional<std::string> filenameExtension() const;
  void setFilenameExtension(const std::optional<std::string>& extension);

  bool segmentationAllowed() const;
  bool segmentationEnabled() const;
  void setSegmentationEnabled(bool isEnabled);

  RetimingType retimingType() const;
  void setRetimingType(RetimingType type);
  // These two setters leave each other's value, and the type, as they are.
  double retimingPercentage() const;
  void setRetimingPercentage(double percentage);
  /// A time code's archive string.
  std::optional<std::string> retimedDuration() const;
  void setRetimedDuration(const std::string& duration);
  bool setRetimingDurationAllowed() const;

  virtual bool audioPassThroughSupported() const { return false; }
  virtual bool audioPassThroughAllowed() const { return false; }
  virtual bool audioPassThroughEnabled() const { return false; }
  virtual void setAudioPassThroughEnabled(bool isEnabled);
  virtual bool videoPassThroughSupported() const { return false; }
  virtual bool videoPassThroughAllowed() const { return false; }
  virtual bool videoPassThroughEnabled() const { return false; }
  virtual void setVideoPassThroughEnabled(bool isEnabled);

  bool supportsEmbeddingCaptions() const;
  int32_t embeddedCaptionFormat() const;
  void setEmbeddedCaptionFormat(int32_t format);

  bool supportsMetadataOptions() const;
  uint32_t metadataOptions() const;
  void setMetadataOptions(uint32_t options);
  bool includeHiddenMetadata() const;
  void setIncludeHiddenMetadata(bool includes);

  /// The bracket around every edit of a stream. The calls nest.
  void willChangeMediaEncoderSettings();
  virtual void didChangeMediaEncoderSettings();
  uint64_t willChangeMediaEncoderSettingsCount() const { return openChanges_.size(); }

 protected:
  KREncoderSettings() : ValidatedObject(Announcing::EveryRun) {}

  /// An initialized object of `containerClass`. Over an empty handle it answers neutral values.
  static std::shared_ptr<KREncoderSettings> make(const Class& containerClass,
                                                 const EngineRef& engine);
  /// Installs the format's stream objects; the last step of initializing.
  virtual void makeStreams(const tramo::CEncoderSettings&) {}

  void _validate(Errors& list) override;
  ObjectRef willEdit() override;
  void didEdit(Object& setting) override;

 private:
  Errors _validateEncoderSettings();
  template <class Stream>
  void setStream(std::string_view key, std::shared_ptr<Stream>& place,
                 std::shared_ptr<Stream> stream);

  std::weak_ptr<Setting> setting_;
  std::shared_ptr<KRAudioMediaEncoderSettings> audio_;
  std::shared_ptr<KRVideoMediaEncoderSettings> video_;
  // The setting that each open change was passed on to, and that must hear of its end.
  std::vector<std::weak_ptr<Setting>> openChanges_;
};

}  // namespace tramoui
