#pragma once

#include <tramoui/engine/tramo/encoders/encoder_settings.h>

namespace tramo {

class CFilterSettings;
class CJob;

/// A whole preset: what it is called, its output format and its filters.
class CCoreSettings : public IXMLObject {
  TRAMO_XML_OBJECT(CCoreSettings)

 public:
  /// The newest version of the XML that this engine understands.
  static constexpr int32_t kVersion = 1;
  static constexpr char CustomDataDescriptionPListTag[] = "CustomDataDescription";

  static std::string_view EntityName();
  /// A setting that makes media like that at `url`. It has no encoder when nothing can.
  static CSharedObjectRef<CCoreSettings> NewFromMedia(const CURL& url);

  /// With the placeholder encoder.
  CCoreSettings();
  explicit CCoreSettings(CSharedObjectRef<CEncoderSettings> encoder);
  ~CCoreSettings() override;

  /// Empty when the XML named a format that this engine does not know.
  const CSharedObjectRef<CEncoderSettings>& encoder() const { return encoder_; }
  void setEncoder(CSharedObjectRef<CEncoderSettings> encoder);

  bool settingTooNew() const { return version_ > kVersion; }
  /// Resolves the automatic values from the job's source; answers whether anything changed.
  bool updateForJob(const CJob& job);

  CStringRef toReadableString() const;
  /// What the output will be like, by name, for the host's inspector.
  platform::Dictionary properties() const;

  CStringRef name;
  CStringRef description;
  /// The percent-escaped name of a destination template.
  CStringRef defaultDestination;
  CSharedObjectRef<CFilterSettings> filterSettings;
  // Property lists of the host's.
  platform::Value customData;
  platform::Value outputRoles;

 private:
  class CUnknownEncoder;

  int32_t version_ = kVersion;
  CSharedObjectRef<CEncoderSettings> encoder_;
  CSharedObjectRef<CUnknownEncoder> unknownEncoder_;
};

}  // namespace tramo
