/*
 * Exposes the spherical video metadata of a job's source as separate job properties. Reads go
 * through valueOf to the source's video360Info object, and most writes go through set360Value,
 * which announces the key, stores the value and reports JobInput::Video360 as changed. A single
 * field can be stored only while the metadata object exists: setVideo360Metadata creates, fills or
 * drops that object, and resetVideo360Metadata fills it from the media. The validators correct a
 * proposed value in place and do not refuse one.
 */
#include <cmath>

#include <tramoui/jobs/job_rules.h>
#include <tramoui/jobs/source_access.h>

namespace tramoui {

using namespace platform;

namespace {

using namespace source_access;
using Sphere = ustrel::CSphericalMetadata;

// As a default argument, __builtin_FUNCTION() is evaluated where the call is written, so
// `operation` names the calling method, such as stereoMode, and not this helper. A further helper
// in between has to pass the name along itself.
template <class T>
T valueOf(const TramoJob& job, T Sphere::*field, const char* operation = __builtin_FUNCTION()) {
  return readField(job, &CSourceInfo::video360Info, field, operation);
}

// Answers whether there was metadata to store the value in.
template <class T>
bool storeInMetadata(const TramoJob& job, T Sphere::*field, T value,
                     const char* operation = __builtin_FUNCTION()) {
  // Although `info` is const, the object that video360Info points to can still be written. The
  // expression reads as (*info.video360Info).*field. Without metadata nothing is created: the
  // value is dropped and the answer is false.
  const auto write = [&](const CSourceInfo& info) {
    if (info.video360Info) *info.video360Info.*field = std::move(value);
    return static_cast<bool>(info.video360Info);
  };
  return readInfo(job, false, write, operation);
}

// Corrects a proposed angle and always accepts it. A null becomes `current`, so clearing a field
// keeps the present angle, and a value that is not a double passes unchanged. std::fmod keeps the
// sign of its first argument and stays below the limit in size: with 180, -200 becomes -20 and 180
// becomes 0.
bool wrapAngle(Value& value, double current, double limit) {
  if (value.isNull()) {
    value = current;
  } else if (value.holds<double>()) {
    value = std::fmod(value.as<double>(), limit);
  }
  return true;
}

// Bounds the value from below only: -5 becomes 0, and a null falls back to `current`. The upper
// end is left to the setters, which saturate to int32_t.
bool clampCropping(Value& value, int64_t current) {
  if (value.isNull()) {
    value = current;
  } else if (value.as<int64_t>() < 0) {
    value = 0;
  }
  return true;
}

}  // namespace

// The closing affectedBy ties the single properties to video360Metadata, because replacing the
// whole dictionary announces only that key although it can alter all of them. A new property
// belongs in that list too, spelled like the key that its setter announces.
void TramoJob::describeVideo360(ClassBuilder<TramoJob>& table) {
  table.property("hasVideo360Metadata", &Self::hasVideo360Metadata)
      .property("video360Metadata", &Self::video360Metadata, &Self::setVideo360Metadata)
      .property("stereoMode", &Self::stereoMode, &Self::setStereoMode)
      .property("projectionType", &Self::projectionType, &Self::setProjectionType)
      .property("sourceTool", &Self::sourceTool, &Self::setSourceTool)
      .property("viewOriginYaw", &Self::viewOriginYaw, &Self::setViewOriginYaw)
      .validator("viewOriginYaw", &Self::validateViewOriginYaw)
      .property("viewOriginPitch", &Self::viewOriginPitch, &Self::setViewOriginPitch)
      .validator("viewOriginPitch", &Self::validateViewOriginPitch)
      .property("viewOriginRoll", &Self::viewOriginRoll, &Self::setViewOriginRoll)
      .validator("viewOriginRoll", &Self::validateViewOriginRoll)
      .property("equirectCroppingLeft", &Self::equirectCroppingLeft, &Self::setEquirectCroppingLeft)
      .validator("equirectCroppingLeft", &Self::validateEquirectCroppingLeft)
      .property("equirectCroppingTop", &Self::equirectCroppingTop, &Self::setEquirectCroppingTop)
      .validator("equirectCroppingTop", &Self::validateEquirectCroppingTop)
      .property("equirectCroppingWidth", &Self::equirectCroppingWidth,
                &Self::setEquirectCroppingWidth)
      .validator("equirectCroppingWidth", &Self::validateEquirectCroppingWidth)
      .property("equirectCroppingHeight", &Self::equirectCroppingHeight,
                &Self::setEquirectCroppingHeight)
      .validator("equirectCroppingHeight", &Self::validateEquirectCroppingHeight)
      .property("cubicLayoutFormatLayout", &Self::cubicLayoutFormatLayout,
                &Self::setCubicLayoutFormatLayout)
      .property("cubicLayoutFormatPadding", &Self::cubicLayoutFormatPadding,
                &Self::setCubicLayoutFormatPadding)
      .affectedBy({"hasVideo360Metadata", "stereoMode", "projectionType", "sourceTool",
                   "viewOriginYaw", "viewOriginPitch", "viewOriginRoll", "equirectCroppingLeft",
                   "equirectCroppingTop", "equirectCroppingWidth", "equirectCroppingHeight",
                   "cubicLayoutFormatLayout", "cubicLayoutFormatPadding"},
                  {"video360Metadata"});
}

bool TramoJob::hasVideo360Metadata() const {
  return readInfo(*this, false,
                  [](const CSourceInfo& info) { return static_cast<bool>(info.video360Info); });
}

std::optional<Dictionary> TramoJob::video360Metadata() const {
  return readInfo(*this, std::nullopt, [](const CSourceInfo& info) {
    return info.video360Info ? std::optional(info.video360Info->copyToDictionary()) : std::nullopt;
  });
}

void TramoJob::setVideo360Metadata(const std::optional<Dictionary>& metadata) {
  const auto change = changing("video360Metadata");
  // Existing metadata is updated in place, and an object is made only when there is none. A null
  // dictionary drops the object, after which single fields can no longer be stored.
  const bool isStored = writeInfo(*this, [&](CSourceInfo& info) {
    if (!metadata) {
      info.video360Info = nullptr;
      return;
    }
    if (!info.video360Info) info.video360Info = ustrel::makeRef<tramo::C360VideoInfo>();
    info.video360Info->setFromDictionary(*metadata);
  });
  // sourcePropertyDidChange needs a successful write, whereas the rules' input is reported either
  // way. Both calls run while `change` is still in scope.
  if (isStored) sourcePropertyDidChange();
  inputsDidChange({JobInput::Video360});
}

void TramoJob::resetVideo360Metadata() {
  // A dictionary that the media carries wins over the equirectangular defaults computed from its
  // size.
  const auto metadata = readMedia(*this, std::nullopt, [](const CMedia& media) {
    Sphere whole;
    whole.setDefaultsForEquirect(media.displayWidth(), media.height());
    return media.copy360Dictionary().value_or(whole.copyToDictionary());
  });
  // The reader above always yields a dictionary, so an empty result means that the media could not
  // be read. Passing it on would make setVideo360Metadata delete the metadata, so what is there
  // stays.
  if (metadata) return setVideo360Metadata(metadata);
  inputsDidChange({JobInput::Video360});
}

// T is deduced from both the field and the value, so the two types must agree exactly. That is why
// the integer setters convert to int32_t before they call this.
template <class T>
void TramoJob::set360Value(std::string_view key, T Sphere::*field, T value, const char* operation) {
  const auto change = changing(key);
  if (storeInMetadata(*this, field, std::move(value), operation)) sourcePropertyDidChange();
  inputsDidChange({JobInput::Video360});
}

int64_t TramoJob::stereoMode() const {
  return valueOf(*this, &Sphere::stereoMode);
}

// The host works with 64 bits and the field with 32: 3000000000 is stored as 2147483647 instead of
// wrapping to a negative number.
void TramoJob::setStereoMode(int64_t value) {
  set360Value("stereoMode", &Sphere::stereoMode, saturate<int32_t>(value));
}

int64_t TramoJob::projectionType() const {
  return valueOf(*this, &Sphere::projectionType);
}

void TramoJob::setProjectionType(int64_t value) {
  set360Value("projectionType", &Sphere::projectionType, saturate<int32_t>(value));
}

std::optional<std::string> TramoJob::sourceTool() const {
  return unlessEmpty(valueOf(*this, &Sphere::sourceTool));
}

void TramoJob::setSourceTool(const std::optional<std::string>& value) {
  set360Value("sourceTool", &Sphere::sourceTool, value.value_or(""));
}

double TramoJob::viewOriginYaw() const {
  return std::trunc(valueOf(*this, &Sphere::yaw));
}

// Stores the angle as given. The range is applied by validateViewOriginYaw, so it holds only for
// callers that validate first.
void TramoJob::setViewOriginYaw(double value) {
  set360Value("viewOriginYaw", &Sphere::yaw, value);
}

bool TramoJob::validateViewOriginYaw(Value& value, Error*) const {
  return wrapAngle(value, viewOriginYaw(), 180);
}

double TramoJob::viewOriginPitch() const {
  return valueOf(*this, &Sphere::pitch);
}

void TramoJob::setViewOriginPitch(double value) {
  set360Value("viewOriginPitch", &Sphere::pitch, value);
}

// With a limit of 90, 100 becomes 10 and -95 becomes -5.
bool TramoJob::validateViewOriginPitch(Value& value, Error*) const {
  return wrapAngle(value, viewOriginPitch(), 90);
}

double TramoJob::viewOriginRoll() const {
  return valueOf(*this, &Sphere::roll);
}

void TramoJob::setViewOriginRoll(double value) {
  set360Value("viewOriginRoll", &Sphere::roll, value);
}

bool TramoJob::validateViewOriginRoll(Value& value, Error*) const {
  return wrapAngle(value, viewOriginRoll(), 180);
}

int64_t TramoJob::equirectCroppingLeft() const {
  return valueOf(*this, &Sphere::croppingLeft);
}

void TramoJob::setEquirectCroppingLeft(int64_t value) {
  set360Value("equirectCroppingLeft", &Sphere::croppingLeft, saturate<int32_t>(value));
}

bool TramoJob::validateEquirectCroppingLeft(Value& value, Error*) const {
  return clampCropping(value, equirectCroppingLeft());
}

int64_t TramoJob::equirectCroppingTop() const {
  return valueOf(*this, &Sphere::croppingTop);
}

void TramoJob::setEquirectCroppingTop(int64_t value) {
  set360Value("equirectCroppingTop", &Sphere::croppingTop, saturate<int32_t>(value));
}

bool TramoJob::validateEquirectCroppingTop(Value& value, Error*) const {
  return clampCropping(value, equirectCroppingTop());
}

int64_t TramoJob::equirectCroppingWidth() const {
  return valueOf(*this, &Sphere::croppingWidth);
}

void TramoJob::setEquirectCroppingWidth(int64_t value) {
  set360Value("equirectCroppingWidth", &Sphere::croppingWidth, saturate<int32_t>(value));
}

// Only the sign is checked. The width is not compared with the left offset or with the size of the
// picture.
bool TramoJob::validateEquirectCroppingWidth(Value& value, Error*) const {
  return clampCropping(value, equirectCroppingWidth());
}

int64_t TramoJob::equirectCroppingHeight() const {
  return valueOf(*this, &Sphere::croppingHeight);
}

void TramoJob::setEquirectCroppingHeight(int64_t value) {
  set360Value("equirectCroppingHeight", &Sphere::croppingHeight, saturate<int32_t>(value));
}

bool TramoJob::validateEquirectCroppingHeight(Value& value, Error*) const {
  return clampCropping(value, equirectCroppingHeight());
}

int64_t TramoJob::cubicLayoutFormatLayout() const {
  return valueOf(*this, &Sphere::cubicLayout);
}

// Stores directly rather than through set360Value, so only the property's own change is announced.
void TramoJob::setCubicLayoutFormatLayout(int64_t value) {
  const auto change = changing("cubicLayoutFormatLayout");
  storeInMetadata(*this, &Sphere::cubicLayout, saturate<int32_t>(value));
}

int64_t TramoJob::cubicLayoutFormatPadding() const {
  return valueOf(*this, &Sphere::cubicPadding);
}

// Because storeInMetadata is called right here, its default `operation` is the name of this
// setter; set360Value has to hand on the name it was given.
void TramoJob::setCubicLayoutFormatPadding(int64_t value) {
  const auto change = changing("cubicLayoutFormatPadding");
  storeInMetadata(*this, &Sphere::cubicPadding, saturate<int32_t>(value));
}

}  // namespace tramoui
