#pragma once

#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/engine/tramo/caption_format.h>

namespace tramoui {

/// One choice of the caption format menu. The name does not count in comparisons.
class KRCaptionSetFormatDescriptor : public Object {
  TRAMO_OBJECT(KRCaptionSetFormatDescriptor)

 public:
  static std::shared_ptr<Self> init() {
    return initWithFormat(tramo::CaptionSetFormat::None, true);
  }
  static std::shared_ptr<Self> initWithFormat(tramo::CaptionSetFormat format, bool isAutomatic);
  static std::shared_ptr<Self> descriptorWithFormat(tramo::CaptionSetFormat format,
                                                    bool isAutomatic) {
    return initWithFormat(format, isAutomatic);
  }

  tramo::CaptionSetFormat format() const { return format_; }
  void setFormat(tramo::CaptionSetFormat format) { assign("format", format_, format); }
  bool isAutomatic() const { return isAutomatic_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { assign("name", name_, std::move(name)); }

  bool isEqual(const Object& other) const override;
  size_t hash() const override;

 private:
  KRCaptionSetFormatDescriptor() = default;

  tramo::CaptionSetFormat format_ = tramo::CaptionSetFormat::None;
  bool isAutomatic_ = true;
  std::string name_;
};

/// An output that is a caption file. It has no streams.
class KRCaptionFileEncoderSettings : public KREncoderSettings {
  TRAMO_ENCODER_SETTINGS(KRCaptionFileEncoderSettings)

 public:
  using Descriptor = std::shared_ptr<KRCaptionSetFormatDescriptor>;

  /// What the user chose: in automatic mode, no format.
  Descriptor format() const;
  void setFormat(const Descriptor& format);
  std::vector<Descriptor> availableFormats() const;

  /// What will be written.
  Descriptor acquiredFormat() const;
  /// For two-way bindings: announces the key and changes nothing.
  void setAcquiredFormat(const Descriptor& format);
  /// Empty unless automatic mode has chosen a format.
  std::string acquiredFormatName() const;

  std::optional<std::string> localeIdentifier() const;
  void setLocaleIdentifier(const std::optional<std::string>& identifier);
  tramo::CaptionSetPurpose purpose() const;
  void setPurpose(tramo::CaptionSetPurpose purpose);
  bool shouldIncludeCaptionFormatting() const;
  void setShouldIncludeCaptionFormatting(bool includes);

  bool autoAllowsSCC() const;
  void setAutoAllowsSCC(bool allows);
  bool autoAllowsITT() const;
  void setAutoAllowsITT(bool allows);
  bool autoAllowsSRT() const;
  void setAutoAllowsSRT(bool allows);

 private:
  KRCaptionFileEncoderSettings() = default;

  bool autoAllows(tramo::CaptionSetFormat format) const;
  void setAutoAllows(std::string_view key, tramo::CaptionSetFormat format, bool allows);
};

}  // namespace tramoui
