/*
 * Wraps the engine's camera log specs as named values that a menu can show and compare. The
 * engine's tables go through a local helper, which builds one value per entry, sorts them by name
 * and puts the "none" choice on top. Function-local statics hold the finished lists and the
 * special choices, so each is built on first use and then shared by later callers. Equality rests
 * on the spec alone, so two values may differ in name or type and still compare equal.
 */
#include <algorithm>

#include <tramoui/encoder_settings/camera_log.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramoui {

using namespace platform;

namespace {

using Video = tramo::CVideoMediaEncoderSettings;

KRCameraLog::List menuOf(const Video::CameraLogTable& table) {
  KRCameraLog::List logs;
  for (const auto& [name, spec] : table) {
    logs.push_back(KRCameraLog::initWithCameraLogSpec(spec, name));
  }
  const Locale locale = Locale::current();
  // The comparison follows the user's locale, not byte order. Being stable, the sort leaves names
  // that compare equal in table order.
  std::ranges::stable_sort(logs, [&](const auto& a, const auto& b) {
    return locale.compare(a->displayName(), b->displayName()) < 0;
  });
  // Inserted after the sort, so that "none" stays first whatever its localized name is.
  logs.insert(logs.begin(), KRCameraLog::noneCameraLog());
  return logs;
}

}  // namespace

// The numbers differ from those of the enum, so a cast would not do: the engine's 100 becomes
// `Custom`, which is 2 here.
KRCameraLogType KRCameraLogTypeFromType(int32_t engineType) {
  switch (engineType) {
    case 0: return KRCameraLogType::Plain;
    case 1: return KRCameraLogType::Source;
    case 100: return KRCameraLogType::Custom;
    default:
      logFormat("KRCameraLogTypeFromType: Unknown camera log type: %d", engineType);
      return KRCameraLogType::Plain;
  }
}

const Class& KRCameraLog::classInfo() {
  static const Class info =
      describe<Self, Object>("KRCameraLog")
          .property("cameraLogSpec", &Self::cameraLogSpec)
          .property("type", &Self::type)
          .property("displayName", &Self::displayName)
          .property("isAutomatic", &Self::isAutomatic)
          .property("customURL", &Self::customURL, &Self::setCustomURL)
          .property("customFileName", &Self::customFileName)
          .property("customColorSpec", &Self::customColorSpec, &Self::setCustomColorSpec)
          .affectedBy("customFileName", {"customURL"});
  return info;
}

KRCameraLog::Ref KRCameraLog::initWithCameraLogSpec(CameraLogSpec spec,
                                                    const std::optional<std::string>& displayName,
                                                    KRCameraLogType type) {
  auto log = construct<KRCameraLog>();
  log->spec_ = spec;
  log->type_ = type;
  log->displayName_ = displayName.value_or("");
  // An empty name stays empty and never turns into a lone "*".
  if (type == KRCameraLogType::Source && !log->displayName_.empty()) log->displayName_ += "*";
  return log;
}

KRCameraLog::Ref KRCameraLog::noneCameraLog() {
  static const Ref log =
      initWithCameraLogSpec(CameraLogSpec::None, localizedString("CameraLogNone"));
  return log;
}

KRCameraLog::Ref KRCameraLog::noValueCameraLog() {
  static const Ref log =
      initWithCameraLogSpec(CameraLogSpec::None, localizedString("CameraLogNoValue"));
  return log;
}

// Has the spec `None` and an empty name, so it compares equal to `noneCameraLog` and differs only
// in what it shows.
KRCameraLog::Ref KRCameraLog::unknownCameraLog() {
  static const Ref log = init();
  return log;
}

KRCameraLog::Ref KRCameraLog::automaticCameraLog() {
  static const Ref log =
      initWithCameraLogSpec(CameraLogSpec::Automatic, localizedString("CameraLogDefault"));
  return log;
}

KRCameraLog::Ref KRCameraLog::customCameraLog() {
  static const Ref log = initWithCameraLogSpec(
      CameraLogSpec::Custom, localizedString("CameraLogCustom"), KRCameraLogType::Custom);
  return log;
}

const KRCameraLog::List& KRCameraLog::rawToLogSpaces() {
  static const List logs = menuOf(Video::CopyRawToLogSpaces());
  return logs;
}

const KRCameraLog::List& KRCameraLog::cameraLUTSpaces() {
  static const List logs = menuOf(Video::CopyCameraLUTSpaces());
  return logs;
}

// An object of another class fails the cast and counts as unequal.
bool KRCameraLog::isEqual(const Object& other) const {
  const auto* log = dynamic_cast<const KRCameraLog*>(&other);
  return log && isEqualToCameraLog(*log);
}

}  // namespace tramoui
