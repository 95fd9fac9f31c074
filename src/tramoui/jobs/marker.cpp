#include <tramoui/jobs/marker.h>
#include <tramoui/jobs/source_access.h>

namespace tramoui {

using namespace platform;

namespace {

using source_access::unlessEmpty;
using tramo::CMarker;
using ustrel::CTimeCode;

constexpr std::string_view kLineBreaks[] = {"\n", "\v", "\f", "\r", "\u0085", "\u2028", "\u2029"};

}  // namespace

const Class& KRMarker::classInfo() {
  static const Class info = describe<Self, EngineWrapper>("KRMarker")
                                .property("kind", &Self::kind, &Self::setKind)
                                .property("name", &Self::name, &Self::setName)
                                .validator("name", &Self::validateName)
                                .property("frame", &Self::frame, &Self::setFrame)
                                .property("duration", &Self::duration)
                                .property("imageFrame", &Self::imageFrame, &Self::setImageFrame)
                                .property("imageURL", &Self::imageURL, &Self::setImageURL)
                                .property("URL", &Self::URL, &Self::setURL)
                                .affectedBy("imageFrame", {"imageURL"})
                                .affectedBy("imageURL", {"imageFrame"});
  return info;
}

KRMarker::Ref KRMarker::initWithKind(const std::optional<std::string>& kind, uint64_t frame,
                                     const std::optional<std::string>& name,
                                     const std::shared_ptr<const TramoJob>& job) {
  if (!job) return nullptr;
  return guarded(classInfo(), nullptr, [&] {
    const CTimeCode time = job->jobRef()->timeOfFrame(saturate<int64_t>(frame));
    return initWithMarkerRef(ustrel::makeRef<CMarker>(kind, time, name));
  });
}

KRMarker::Ref KRMarker::initWithMarkerRef(const tramo::CMarkerRef& marker) {
  auto wrapper = construct<KRMarker>();
  wrapper->setEngineRef(marker);
  return wrapper;
}

std::optional<std::string> KRMarker::kind() const {
  return stored(&CMarker::kind, std::nullopt);
}

void KRMarker::setKind(const std::optional<std::string>& kind) {
  store("kind", &CMarker::kind, kind);
}

std::optional<std::string> KRMarker::name() const {
  return stored(&CMarker::name, std::nullopt);
}

void KRMarker::setName(const std::optional<std::string>& name) {
  store("name", &CMarker::name, name);
}

bool KRMarker::validateName(std::optional<std::string>& name, Error*) const {
  if (!name) return true;
  for (const std::string_view lineBreak : kLineBreaks) name = replaceAll(*name, lineBreak, "");
  return true;
}

void KRMarker::setFrame(uint64_t frame) {
  edit("frame", [&](CMarker& marker) { marker.time.setFrameNumber(saturate<int64_t>(frame)); });
}

CTimeCode KRMarker::time() const {
  return stored(&CMarker::time);
}

uint64_t KRMarker::duration() const {
  return stored(&CMarker::duration, 0);
}

uint64_t KRMarker::imageFrame() const {
  const CTimeCode time = imageTime();
  return time.isValid() ? saturate<uint64_t>(time.frameNumber()) : kNoImageFrame;
}

void KRMarker::setImageFrame(uint64_t frame) {
  edit("imageFrame", [&](CMarker& marker) {
    marker.setImageTime(frame == kNoImageFrame ? CTimeCode()
                                               : marker.time.atFrame(saturate<int64_t>(frame)));
  });
}

CTimeCode KRMarker::imageTime() const {
  return stored(&CMarker::imageTime);
}

std::optional<platform::URL> KRMarker::imageURL() const {
  return read(std::nullopt, [](const CMarker& marker) { return unlessEmpty(marker.imageURL()); });
}

void KRMarker::setImageURL(const std::optional<platform::URL>& url) {
  edit("imageURL", [&](CMarker& marker) { marker.setImageURL(url.value_or(platform::URL())); });
}

void KRMarker::removeImage() {
  if (!imageURL() && imageFrame() == kNoImageFrame) return;
  edit(imageURL() ? "imageURL" : "imageFrame", [](CMarker& marker) { marker.removeImage(); });
}

std::optional<platform::URL> KRMarker::URL() const {
  return read(std::nullopt, [](const CMarker& marker) { return unlessEmpty(marker.link); });
}

void KRMarker::setURL(const std::optional<platform::URL>& url) {
  store("URL", &CMarker::link, url.value_or(platform::URL()));
}

bool KRMarker::isEqualToMarker(const KRMarker& other) const {
  return kind() == other.kind() && frame() == other.frame() && name() == other.name() &&
         imageFrame() == other.imageFrame() && imageURL() == other.imageURL() &&
         URL() == other.URL();
}

bool KRMarker::isEqual(const Object& other) const {
  const auto* marker = dynamic_cast<const KRMarker*>(&other);
  return marker && isEqualToMarker(*marker);
}

std::string KRMarker::debugDescription() const {
  return formatString(
      "<%@:0x%lx; kind = %@; frame = %lu; name = %@; imageFrame = %lu; imageURL = %@; URL = %@; "
      "duration = %lu>",
      className(), reinterpret_cast<uintptr_t>(this), kind(), frame(), name(), imageFrame(),
      imageURL(), URL(), duration());
}

}  // namespace tramoui
