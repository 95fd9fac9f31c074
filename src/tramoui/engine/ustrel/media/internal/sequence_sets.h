#pragma once

#include <optional>
#include <string_view>

#include <tramoui/engine/ustrel/media/internal/parameter_sets.h>

namespace ustrel::probing {

/// What a sequence parameter set of H.264 or HEVC says of its pictures.
struct SequenceParameterSet {
  uint32_t chromaFormat = 1;
  int bitDepth = 8;
  int chromaBitDepth = 8;
  bool hasSeparatePlanes = false;
  int64_t width = 0;
  int64_t height = 0;
  bool isCroppedAtLeftOrTop = false;
  // Neither coded as fields nor said to be fields or a structure of them.
  bool isProgressive = true;
  AVRational aspect{0, 0};
  bool hasSignalType = false;
  bool isFullRange = false;
  std::optional<PictureParameters::Color> color;
  int subLayers = 1;  // Of H.265.
};

/// None where FFmpeg 5.1 would refuse the unit, or might read it otherwise.
std::optional<SequenceParameterSet> readAVCSequenceSet(std::string_view unit);
std::optional<SequenceParameterSet> readHEVCSequenceSet(std::string_view unit);

}  // namespace ustrel::probing
