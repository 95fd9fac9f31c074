/*
 * Expands rows of video formats into single ones, and answers from a codec's limits what it can
 * carry. `takes` looks for a match among the codec's formats or, where it has none, checks size,
 * rate and scan one by one. Either way the video's rate first goes through `exactRate`.
 */
#include <tramoui/engine/tramo/encoders/choices.h>
#include <tramoui/engine/tramo/encoders/video_codec.h>

namespace tramo {

VideoFormats videoFormats(std::initializer_list<VideoFormatRow> rows) {
  VideoFormats formats;
  for (const VideoFormatRow& row : rows) {
    for (size_t i = 0; i < row.rates.size(); ++i) {
      // A row with codes needs one for each rate, since `at` throws on a shorter list.
      const uint32_t code = row.codes.empty() ? 0 : ustrel::fourCharCode(row.codes.at(i));
      formats.push_back({row.size, row.rates[i], row.fieldOrder, code});
    }
  }
  return formats;
}

bool VideoCodec::fits(FrameSize size) const {
  // The longer side is held against the width and the shorter against the height, so a limit of
  // 1920x1080 also admits 1080x1920.
  return size.isValid() && std::max(size.width, size.height) <= maxSize.width &&
         std::min(size.width, size.height) <= maxSize.height;
}

bool VideoCodec::takes(const VideoFormat& video) const {
  if (formats.empty()) {
    return fits(video.size) && allows(rates, exactRate(video.rate)) &&
           (video.fieldOrder == FieldOrder::Progressive || has(kInterlacing));
  }
  return std::ranges::any_of(formats, [&](const VideoFormat& format) {
    // Only the video's rate is normalized here, so a format has to list the exact rate, not the
    // rounded one, to be found.
    return format.size == video.size && format.rate == exactRate(video.rate) &&
           format.fieldOrder == video.fieldOrder;
  });
}

std::vector<ustrel::ColorSpec> VideoCodec::colorSpecs() const {
  using Spec = ustrel::ColorSpec;
  static constexpr std::pair<Spec, Gamut> kNeeds[] = {
      {Spec::Rec601NTSC, Gamut::Broadcast}, {Spec::Rec601PAL, Gamut::Broadcast},
      {Spec::Rec709, Gamut::Broadcast},     {Spec::DCIP3, Gamut::Wide},
      {Spec::P3D65, Gamut::Wide},           {Spec::Rec2020, Gamut::Wide},
      {Spec::SRGB, Gamut::Standard},        {Spec::Rec2020PQ, Gamut::HDR},
      {Spec::Rec2020HLG, Gamut::HDR},       {Spec::P3D65PQ, Gamut::HDR},
  };
  std::vector<Spec> specs;
  for (const auto& [spec, needed] : kNeeds) {
    // This relies on the order of the enumerators: a Wide codec also gets the Broadcast and
    // Standard specs, but none of the HDR ones.
    if (needed <= gamut) specs.push_back(spec);
  }
  return specs;
}

CTimeCode::CRate exactRate(CTimeCode::CRate rate) {
  if (rate == CTimeCode::k_rate_NTSC_rounded) return CTimeCode::k_rate_NTSC;
  if (rate == CTimeCode::k_rate_24p_rounded || rate == CTimeCode::k_rate_1080p) {
    return CTimeCode::k_rate_24p;
  }
  return rate == CTimeCode::k_rate_60p_rounded ? CTimeCode::k_rate_60p : rate;
}

}  // namespace tramo
