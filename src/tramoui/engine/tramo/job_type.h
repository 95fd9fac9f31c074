#pragma once

#include <cstdint>

namespace tramo {

/// The role that a job plays in a delivery production.
enum class JobType : uint32_t {
  Ordinary = 0,
  PrimaryVideo = 1,
  PreviewVideo = 2,
  AlternativeAudio = 3,
  HDRPrimaryVideo = 4,
  ExtractedAudio = 5,
  StereoscopicPrimaryVideo = 6,
  StereoscopicHDRPrimaryVideo = 7,
};

}  // namespace tramo
