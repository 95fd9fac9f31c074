#pragma once

#include <tramoui/engine/tramo/encoders/video_codec.h>

namespace tramo {

inline constexpr uint32_t kCodecH264 = ustrel::fourCharCode("avc1");
inline constexpr uint32_t kCodecHEVC = ustrel::fourCharCode("hvc1");
// These are written to MXF files only.
inline constexpr uint32_t kCodecAVCIntra50 = ustrel::fourCharCode("ai55");
inline constexpr uint32_t kCodecAVCIntra100 = ustrel::fourCharCode("ai15");
inline constexpr uint32_t kCodecJPEG2000 = ustrel::fourCharCode("mjp2");

/// The video codecs of movies, a row for each profile.
const VideoCodecs& movieCodecs();
/// By its own code or that of one of its formats; null for an unknown code. An unknown profile
/// gives the default one.
const VideoCodec* findMovieCodec(uint32_t code, std::string_view profile = {});

/// The groups of movie codecs that are chosen by one name and offered in a list of formats.
class ICodecFamilies {
 public:
  static const ICodecFamilies& SharedInstance();
  static void SortFamilies(Strings& names);

  Strings familyNames() const;
  /// Null for a name that is no family's.
  const VideoCodec* defaultCodec(std::string_view family) const;
  /// The same, but throws.
  const VideoCodec& requireFamily(std::string_view family) const;
  /// An invalid rate, such as -1, asks for every rate.
  VideoFormats formats(std::string_view family, CTimeCode::CRate rate = {}) const;
  /// The families that take such video as it is.
  Strings conformingFamilies(CTimeCode::CRate rate, FrameSize size, FieldOrder fieldOrder) const;
  /// Each once, in ascending order.
  std::vector<CTimeCode::CRate> frameRates(std::string_view family) const;

 private:
  ICodecFamilies() = default;
};

struct CVideoToolboxEncoderAttributes {
  static std::vector<uint32_t> AllKorvidCodecs();
  static CVideoToolboxEncoderAttributes EncoderAttributesFor(uint32_t code);

  CStringRef familyName;
  CStringRef codecName;
};

struct CRenderBuffer {
  /// 8 for an unknown codec.
  static int32_t getBitsPerComponentForCodec(uint32_t code);
};

/// `codecText` names the codec when `code` is 0; `profile` is the "objectValue" of a profile.
bool AVFoundationEncoderSupportsDimensions(uint32_t code, const CStringRef& codecText,
                                           uint32_t width, uint32_t height,
                                           const platform::Value& profile);

}  // namespace tramo
