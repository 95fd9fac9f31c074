/*
 * Sets up one track file of a package from a video and an audio class that limit what it may hold.
 * Video offers the ProRes codecs and JPEG 2000, audio a few layouts at 24 bits. The outer settings
 * hand both to the pass-through base class, and answer its question about a video codec by asking
 * the video stream.
 */
#include <tramoui/engine/tramo/encoders/codec_families.h>
#include <tramoui/engine/tramo/encoders/formats/imf.h>
#include <tramoui/engine/tramo/encoders/frame_rates.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

using Video = CIMFVideoMediaEncoderSettings;
using Audio = CIMFAudioMediaEncoderSettings;

const CFieldTable& Video::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CMasteringVideoMediaEncoderSettings>();
  return table;
}

const VideoCodecs& Video::codecs() const {
  // Built on first use and then kept, because callers receive a reference to the list. It extends
  // a copy, so JPEG 2000 does not turn up in other formats that use proResCodecs(), and it comes
  // after the ProRes entries.
  static const VideoCodecs codecs = [] {
    VideoCodecs all = proResCodecs();
    all.push_back({.code = kCodecJPEG2000,
                   .name = "JPEG 2000",
                   .profile = "JPEG2000",
                   .bitDepth = 12,
                   .gamut = VideoCodec::Gamut::HDR,
                   .features = VideoCodec::kInterlacing | VideoCodec::kNonSquarePixels,
                   .maxSize = {4096, 3112},
                   .rates = rates::standard(),
                   .bitsPerPixel = 4});
    return all;
  }();
  return codecs;
}

const CFieldTable& Audio::fields() {
  // The multichannel labels are stored under names without their mca prefix, so the names here and
  // those of the members have to be matched by hand.
  static const CFieldTable table = ustrel::fieldsOf<Self, CAudioMediaEncoderSettings>()
                                       .field("title", &Self::mcaTitle)
                                       .field("titleVersion", &Self::mcaTitleVersion)
                                       .field("contentKind", &Self::mcaContentKind)
                                       .field("elementKind", &Self::mcaElementKind)
                                       .field("jobDisabled", &Self::isAudioJobDisabled);
  return table;
}

Audio::CIMFAudioMediaEncoderSettings() {
  // Matches the one size that supportedSampleSizes() lists. The other members of the sample info
  // are left at their defaults.
  CAudioMediaEncoderSettings::setSampleInfo({.sampleSize = 24});
}

std::vector<ustrel::LayoutTag> Audio::supportedLayouts() const {
  using namespace ustrel;
  return {kLayoutMono, kLayoutStereo, kLayoutMatrixStereo, kLayout_L_R_C_LFE_Ls_Rs};
}

const CFieldTable& CIMFEncoderSettings::fields() {
  // Adds the reference fields to those of the pass-through base, which stay part of the table.
  static const CFieldTable table =
      ustrel::fieldsOf<Self, CPassThroughEncoderSettings>()
          .field("reference", &Self::isReference)
          .field("useByReference", &Self::useByReference)
          .field("trackId", &Self::trackId)
          .field("compositionPlaylist", &Self::compositionPlaylistPath);
  return table;
}

CIMFEncoderSettings::CIMFEncoderSettings()
    : CPassThroughEncoderSettings(makeRef<Video>(), makeRef<Audio>()) {}

bool CIMFEncoderSettings::holdsVideoCodec(uint32_t code) const {
  // The cast relies on the constructor having made the video stream a Video; a different stream
  // class there would need a change here too.
  return video().as<Video>()->holdsCodec(code);
}

}  // namespace tramo
