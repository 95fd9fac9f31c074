#pragma once

#include <tramoui/engine/tramo/encoders/audio_media_encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/platform/host_services.h>

namespace tramo {

/// The notifications, one of which a plug-in posts when its sheet closes.
inline constexpr char kPluginDidChangeSettings[] = "didChangeSettings";
inline constexpr char kPluginDidCancelSettings[] = "didCancelSettings";

/// An output format that the host brings, with a settings sheet of its own.
class IEncoderPlugin {
 public:
  /// What the plug-in will write.
  struct Output {
    struct Video {
      // Left invalid, the size and the rate follow the source; so do the other two as they stand.
      FrameSize size;
      CTimeCode::CRate rate;
      double pixelAspectRatio = 0;
      FieldOrder fieldOrder = FieldOrder::Source;
    };

    std::string extension;
    std::optional<Video> video;
    std::optional<ustrel::CAudioSampleInfo> audio;
    /// Of both streams together, for size estimates; 0 when unknown.
    uint64_t bitsPerSecond = 0;
    /// A property list that is kept in the setting for the plug-in.
    platform::Value options;
  };

  virtual ~IEncoderPlugin() = default;

  /// What settings know it by.
  virtual std::string identifier() const = 0;
  virtual std::string displayName() const = 0;
  /// It also says which streams the format has.
  virtual Output defaultOutput() const = 0;
  /// Answers whether the sheet is shown. `context` is the host's own.
  virtual bool showSettingsSheet(const platform::Value& options,
                                 const platform::Value& context) = 0;
  /// What the user accepted in that sheet.
  virtual Output outputOfSheet() const = 0;
};

/// The host registers its plug-ins by installing this. The library loads no code itself.
class EncoderPlugins : public platform::HostService {
 public:
  using List = std::vector<std::shared_ptr<IEncoderPlugin>>;

  static List installed() {
    return platform::HostServices::shared().get<EncoderPlugins>()->plugins();
  }
  virtual List plugins() { return {}; }
};

class CPluginVideoMediaEncoderSettings : public CVideoMediaEncoderSettings {
  TRAMO_XML_OBJECT(CPluginVideoMediaEncoderSettings)

 public:
  const VideoCodec& videoCodec() const override;
  std::string codecType() const override;
  bool isSizeImplicit() const override { return true; }
};

class CPluginEncoderSettings : public CEncoderSettings {
  TRAMO_XML_OBJECT(CPluginEncoderSettings)

 public:
  static constexpr std::string_view FormatName() { return "PlugIn"; }

  /// Of no plug-in, until XML is read into it.
  CPluginEncoderSettings();
  explicit CPluginEncoderSettings(const IEncoderPlugin& plugin);

  /// False also when the plug-in is not installed.
  bool showSettingsSheet(const platform::Value& context);
  /// Throws when the plug-in is not installed.
  void takeSettingsFromSheet();
  const std::string& pluginExtension() const { return extension_; }

  std::string_view formatName() const override { return FormatName(); }
  std::string displayName() const override;
  bool isListed() const override { return !identifier_.empty(); }
  /// So that a setting does not vanish from the library while its plug-in is away.
  bool isNeverHidden() const override { return true; }
  CStringRef unavailableReason() const override;
  bool canOutputBeUsedAsSource() const override { return false; }
  bool isSegmentationRestricted() const override { return true; }
  MediaMask supportedMedia() const override { return media_; }
  uint64_t bitsPerSecond() const override { return bitsPerSecond_; }

 protected:
  CStringRef defaultExtension() const override { return extension_; }

 private:
  std::shared_ptr<IEncoderPlugin> plugin() const;
  void take(const IEncoderPlugin::Output& output);

  std::string identifier_;
  std::string name_;
  std::string extension_;
  MediaMask media_ = MediaMask::AudioVideo;
  uint64_t bitsPerSecond_ = 0;
  platform::Value options_;
};

}  // namespace tramo
