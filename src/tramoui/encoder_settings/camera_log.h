#pragma once

#include <tramoui/engine/ustrel/color.h>
#include <tramoui/platform/url.h>
#include <tramoui/shared/base.h>

namespace tramoui {

using ustrel::CameraLogSpec;

enum class KRCameraLogType : int32_t { Plain = 0, Source = 1, Custom = 2 };

/// From the engine's number; an unknown one is logged and gives `Plain`.
KRCameraLogType KRCameraLogTypeFromType(int32_t engineType);

/// A camera's log encoding, or a choice of look-up table. Values with the same spec are equal.
class KRCameraLog : public Object {
  TRAMO_OBJECT(KRCameraLog)

 public:
  using Ref = std::shared_ptr<KRCameraLog>;
  using List = std::vector<Ref>;

  static Ref init() { return initWithCameraLogSpec(CameraLogSpec::None); }
  /// The name of the source's own log gets a "*".
  static Ref initWithCameraLogSpec(CameraLogSpec spec,
                                   const std::optional<std::string>& displayName = std::nullopt,
                                   KRCameraLogType type = KRCameraLogType::Plain);

  // The same instance on every call.
  static Ref noneCameraLog();
  static Ref noValueCameraLog();
  static Ref unknownCameraLog();
  static Ref automaticCameraLog();
  static Ref customCameraLog();

  // `noneCameraLog`, then the engine's by name.
  static const List& rawToLogSpaces();
  static const List& cameraLUTSpaces();
  static Strings allowedLUTFileTypes() { return {"cube", "CUBE", "mga", "MGA", "m3d", "M3D"}; }

  CameraLogSpec cameraLogSpec() const { return spec_; }
  KRCameraLogType type() const { return type_; }
  const std::string& displayName() const { return displayName_; }
  bool isAutomatic() const { return spec_ == CameraLogSpec::Automatic; }

  const std::optional<URL>& customURL() const { return customURL_; }
  void setCustomURL(const std::optional<URL>& url) { assign("customURL", customURL_, url); }
  std::string customFileName() const { return customURL_ ? customURL_->lastPathComponent() : ""; }
  /// What the custom look-up table puts out.
  ustrel::ColorSpec customColorSpec() const { return customColorSpec_; }
  void setCustomColorSpec(ustrel::ColorSpec spec) {
    assign("customColorSpec", customColorSpec_, spec);
  }

  bool isEqualToCameraLog(const KRCameraLog& other) const { return spec_ == other.spec_; }
  bool isEqual(const Object& other) const override;
  size_t hash() const override { return static_cast<size_t>(spec_); }

 private:
  KRCameraLog() = default;

  CameraLogSpec spec_ = CameraLogSpec::None;
  KRCameraLogType type_ = KRCameraLogType::Plain;
  std::string displayName_;
  std::optional<URL> customURL_;
  ustrel::ColorSpec customColorSpec_ = ustrel::ColorSpec::Unknown;
};

}  // namespace tramoui
