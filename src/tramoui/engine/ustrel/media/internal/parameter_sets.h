#pragma once

#include <optional>

#include <tramoui/engine/ustrel/media/internal/container.h>

namespace ustrel::probing {

/// What decoding the first pictures of a stream would add to the parameters that its header gives.
struct PictureParameters {
  struct Color {
    int primaries = AVCOL_PRI_UNSPECIFIED;
    int transfer = AVCOL_TRC_UNSPECIFIED;
    int matrix = AVCOL_SPC_UNSPECIFIED;
  };

  AVPixelFormat format = AV_PIX_FMT_NONE;
  AVRational sampleAspectRatio{0, 1};
  std::optional<AVFieldOrder> fieldOrder;
  std::optional<AVColorRange> range;
  std::optional<Color> color;

  void applyTo(AVCodecParameters& codec) const;
};

/// Those of an H.264 or HEVC track of a movie whose header tells all that decoding would: it has a
/// single sequence parameter set, of progressive pictures without a picture structure or HDR, as
/// large as the movie says; and its first access unit starts with an IDR picture, repeats the
/// parameter sets at most and holds no message that would change what the sets say. None where
/// the track must be decoded.
std::optional<PictureParameters> readParameterSets(const Container& container,
                                                   const AVStream& stream);

}  // namespace ustrel::probing
