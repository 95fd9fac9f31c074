#pragma once

#include <tramoui/engine/tramo/video_info.h>

namespace tramo {

class CCaptionSet;

struct CTerritoryCountryCode {
  static const CFieldTable& fields();

  CStringRef value;
};

/// What a job keeps about its source: what analysis found, or the user said.
class CSourceInfo : public IXMLObject {
  TRAMO_XML_OBJECT(CSourceInfo)

 public:
  /// Bits of `downMixFlags`.
  enum DownMix : uint32_t { kDownMixTo2_0 = 1, kDownMixTo5_1 = 2, kDownMixTo7_1 = 4 };

  using Annotations = ustrel::CVideoUtilities::Annotations;

  bool hasAnnotations() const { return !annotations.empty(); }
  /// Empty unless the HDR info is of that type.
  CSharedObjectRef<CHDR10VideoInfo> hdr10VideoInfo() const {
    return hdrVideoInfo.as<CHDR10VideoInfo>();
  }

  /// Counted from the media's first frame; invalid for none.
  CTimeCode posterFrame;

  Annotations annotations;
  // Empty for none.
  std::string localeID;
  std::string burnedSubtitlesLocaleID;
  std::string burnedForcedSubtitlesLocaleID;
  std::vector<CTerritoryCountryCode> territoryCountryCodes;

  bool containsTextInVideo = false;
  bool containsIndiaHealthWarning = false;
  bool isDescriptiveAudio = false;
  bool isPrimaryAudio = false;
  uint32_t downMixFlags = 0;

  std::vector<CSharedObjectRef<CCaptionSet>> captionSets;
  CSharedObjectRef<C360VideoInfo> video360Info;
  CSharedObjectRef<CHDRVideoInfo> hdrVideoInfo;
  CSharedObjectRef<CLogVideoInfo> cameraLogVideoInfo;
  std::optional<platform::Data> ambientViewingEnvironmentMetadata;
};

}  // namespace tramo
