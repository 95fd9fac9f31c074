#pragma once

#include <tramoui/engine/tramo/marker.h>
#include <tramoui/shared/engine_wrapper.h>

namespace tramoui {

class TramoJob;

using tramo::ChapterMarkerKind;
using tramo::CutMarkerKind;
using tramo::GapMarkerKind;
using tramo::GenericMarkerKind;
using tramo::PodCastMarkerKind;
using tramo::TransitionMarkerKind;

/// A named frame of a job's source, perhaps with a picture and a link.
class KRMarker : public EngineWrapper {
  TRAMO_OBJECT(KRMarker)

 public:
  using Ref = std::shared_ptr<KRMarker>;

  /// The `imageFrame` of a marker whose picture, if any, is no frame of the source.
  static constexpr uint64_t kNoImageFrame = INT64_MAX;

  /// At the rate of the job's source; null without a job. It is not added to the job.
  static Ref initWithKind(const std::optional<std::string>& kind, uint64_t frame,
                          const std::optional<std::string>& name,
                          const std::shared_ptr<const TramoJob>& job);
  /// Over that very marker, not a copy.
  static Ref initWithMarkerRef(const tramo::CMarkerRef& marker);

  tramo::CMarkerRef markerRef() const { return engineRef<tramo::CMarker>(); }

  std::optional<std::string> kind() const;
  void setKind(const std::optional<std::string>& kind);
  std::optional<std::string> name() const;
  void setName(const std::optional<std::string>& name);
  /// Removes line breaks, and always accepts.
  bool validateName(std::optional<std::string>& name, Error* error = nullptr) const;

  uint64_t frame() const { return time().frameNumber(); }
  void setFrame(uint64_t frame);
  ustrel::CTimeCode time() const;
  /// In frames.
  uint64_t duration() const;

  // The picture is a frame of the source or a file; giving one takes the other away.
  uint64_t imageFrame() const;
  void setImageFrame(uint64_t frame);
  ustrel::CTimeCode imageTime() const;
  std::optional<platform::URL> imageURL() const;
  void setImageURL(const std::optional<platform::URL>& url);
  void removeImage();

  std::optional<platform::URL> URL() const;
  void setURL(const std::optional<platform::URL>& url);

  /// The duration is not compared.
  bool isEqualToMarker(const KRMarker& other) const;
  bool isEqual(const Object& other) const override;
  size_t hash() const override { return frame(); }
  std::string debugDescription() const;

 private:
  KRMarker() = default;
};

}  // namespace tramoui
