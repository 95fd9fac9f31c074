#pragma once

#include <tramoui/engine/tramo/base.h>

namespace tramo {

inline constexpr char GenericMarkerKind[] = "CompressionMarker";
inline constexpr char ChapterMarkerKind[] = "ChapterMarker";
inline constexpr char PodCastMarkerKind[] = "PodCastMarker";
inline constexpr char TransitionMarkerKind[] = "TransitionMarker";
inline constexpr char CutMarkerKind[] = "CutMarker";
inline constexpr char GapMarkerKind[] = "GapMarker";

/// A named point of a source. Its times count from the media's first frame.
class CMarker : public IXMLObject {
  TRAMO_XML_OBJECT(CMarker)

 public:
  CMarker() = default;
  CMarker(CStringRef kind, const CTimeCode& time, CStringRef name)
      : kind(std::move(kind)), time(time), name(std::move(name)) {}

  // A marker has one image at most: giving it a frame takes its file away, and the reverse.
  const CTimeCode& imageTime() const { return imageTime_; }
  void setImageTime(const CTimeCode& imageTime);
  const CURL& imageURL() const { return imageURL_; }
  void setImageURL(const CURL& imageURL);
  void removeImage();

  CStringRef kind;
  CTimeCode time;
  CStringRef name;
  CURL link;
  /// In frames.
  uint32_t duration = 0;

 private:
  CTimeCode imageTime_;
  CURL imageURL_;
};

using CMarkerRef = CSharedObjectRef<CMarker>;
using CMarkerList = std::vector<CMarkerRef>;

}  // namespace tramo
