#pragma once

#include <tramoui/engine/ustrel/media/media_facts.h>

namespace ustrel {

/// What the tracks of one media file say about it.
struct CAsset {
  bool hasProtectedContent = false;
  size_t videoTrackCount = 0;
  size_t audioTrackCount = 0;
};

struct AVFoundationMediaFactory {
  /// Without tracks for a file that is missing or is no media.
  static CAsset assetWithURL(const CURL& url);
  static bool isProResRAWCodec(uint32_t codec);
};

/// Whether the decoder at hand gives both eyes of MV-HEVC, rather than the base layer alone.
bool AVFoundationUtilitiesIsStereoMVHEVCDecodeSupported();

}  // namespace ustrel
