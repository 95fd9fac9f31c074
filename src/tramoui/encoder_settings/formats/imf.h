#pragma once

#include <tramoui/encoder_settings/audio_media_encoder_settings.h>
#include <tramoui/encoder_settings/formats/mastering_video.h>
#include <tramoui/platform/url.h>

namespace tramo {
class CIMFAudioMediaEncoderSettings;
class CIMFVideoMediaEncoderSettings;
}  // namespace tramo

namespace tramoui {

/// One track file of an IMF package.
class KRIMFEncoderSettings : public KRMasteringEncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRIMFEncoderSettings)

 public:
  Strings supportedMediaTypes() const override { return {KRMediaTypeAudioVideo, KRMediaTypeVideo}; }

  // A supplemental package may point at a track of the package that it adds to.
  bool isReference() const;
  /// Sets `useByReference` too.
  void setIsReference(bool isReference);
  bool useByReference() const;
  void setUseByReference(bool uses);
  void setTrackId(const std::optional<std::string>& identifier);
  /// That package's composition playlist.
  std::optional<URL> getCPLURL() const;
  void setCPLURL(const std::optional<URL>& url);

 private:
  KRIMFEncoderSettings() = default;

  void makeStreams(const tramo::CEncoderSettings& engine) override;
};

/// The time code belongs to the package: setting it does not tell the container.
class KRIMFVideoMediaEncoderSettings : public KRMasteringVideoMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRIMFVideoMediaEncoderSettings)

 public:
  /// With `selectedCodec` 0.
  static std::shared_ptr<KRIMFVideoMediaEncoderSettings> init();

  CSharedObjectRef<tramo::CIMFVideoMediaEncoderSettings> IMFVideoMediaEncoderSettingsRef() const;
  bool fieldDominanceMenuItemSaSEnabled() const override { return false; }

  /// It follows from the codec, the size and the rate, whatever is set.
  int64_t bitsPerSecond() const;
  void setBitsPerSecond(int64_t rate);

  /// A time code, "Automatic" or "None".
  std::string getStartTimeCodeStr() const;
  void setStartTimeCodeStr(const std::string& text);
  std::string getAutovalueStartTimeCode() const;
  bool isStartTimeCodeAutomatic() const;
  bool isStartTimeCodeNone() const;
  int64_t mainJobStartTimecodeFrame() const;

  bool getIsDropFrame() const;
  bool mainJobTimeCodeIsDropFrame() const { return getIsDropFrame(); }
  bool getSourceDropFrame() const;
  /// Takes a flag and nothing that converts to one; a text goes to the base class.
  void setIsDropFrame(std::same_as<bool> auto dropsFrames) { setDropsFrames(dropsFrames); }
  using KRVideoMediaEncoderSettings::setIsDropFrame;

 private:
  KRIMFVideoMediaEncoderSettings() = default;

  void setDropsFrames(bool dropsFrames);
};

/// Its labels and its switch belong to the package: setting them does not tell the container.
class KRIMFAudioMediaEncoderSettings : public KRAudioMediaEncoderSettings {
  TRAMO_STREAM_SETTINGS(KRIMFAudioMediaEncoderSettings)

 public:
  using Label = std::optional<std::string>;

  CSharedObjectRef<tramo::CIMFAudioMediaEncoderSettings> IMFAudioMediaEncoderSettingsRef() const;

  KRAudioChannelLayout::List supportedChannelLayouts() const override;
  std::vector<int32_t> supportedSampleRates() const override { return {48000, 96000}; }
  std::vector<int32_t> supportedSampleSizes() const override { return {24}; }
  bool supportsAutomaticChannelLayout() const override { return true; }
  void setChannelLayout(const std::shared_ptr<KRAudioChannelLayout>& layout) override;

  /// It follows from the samples, whatever is set.
  int64_t bitsPerSecond() const;
  void setBitsPerSecond(int64_t rate);
  bool audioJobDisabled() const;
  void setAudioJobDisabled(bool isDisabled);

  // An entry has a "key" and a "title".
  const std::vector<Dictionary>& supportedMCAContentKinds() const;
  const std::vector<Dictionary>& supportedMCAElementKinds() const;

  // Setting the text that was last set here writes nothing.
  Label mcaTitle() const;
  void setMcaTitle(const Label& title);
  Label mcaTitleVersion() const;
  void setMcaTitleVersion(const Label& version);
  Label mcaElementKind() const;
  void setMcaElementKind(const Label& kind);
  Label mcaContentKind() const;
  void setMcaContentKind(const Label& kind);
  /// The "key" of the entry to show. Reading it puts a kind that is not standard into the custom
  /// form.
  std::string mcaContentKindSelectedObject() const;
  void setMcaContentKindSelectedObject(const Label& kind);

 private:
  using Engine = tramo::CIMFAudioMediaEncoderSettings;

  KRIMFAudioMediaEncoderSettings() = default;

  void setLabel(std::string_view key, Label Engine::*field, const Label& text);

  std::map<std::string_view, Label> labelsLastSet_;
};

}  // namespace tramoui
