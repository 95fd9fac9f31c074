extern "C" {
#include <libavcodec/avcodec.h>
}

#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/engine/ustrel/media/media_factory.h>

namespace ustrel {

// Every `CException` from opening ends as the empty result; other exceptions pass through.
CAsset AVFoundationMediaFactory::assetWithURL(const CURL& url) {
  try {
    const auto media = CVideoUtilities::CMedia::open(url);
    // Disabled tracks count here too.
    return {media->facts().isProtected, media->videoTrackCount(), media->audioTrackCount()};
  } catch (const CException&) {
    return {};
  }
}

bool AVFoundationMediaFactory::isProResRAWCodec(uint32_t codec) {
  return codec == fourCharCode("aprn") || codec == fourCharCode("aprh");
}

bool AVFoundationUtilitiesIsStereoMVHEVCDecodeSupported() {
  // Compared with the library that is loaded at run time, not with the headers this was built
  // against.
  constexpr unsigned kFirstMultiviewDecoder = AV_VERSION_INT(61, 19, 100);
  return avcodec_version() >= kFirstMultiviewDecoder && avcodec_find_decoder(AV_CODEC_ID_HEVC);
}

}  // namespace ustrel
